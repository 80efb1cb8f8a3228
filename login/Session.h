// Whether a login shell is the first of its login session, the one that runs
// the check. Decided from what the kernel and logind say about the
// processes, not from variables the shell was given (su - clears them).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace login {

struct Process {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t session = 0;        // the kernel session: its leader's pid
  bool terminal = false;    // has a controlling terminal
  bool loginShell = false;  // argv[0] begins with "-", as login, sshd, su - start shells
  std::string name;         // the kernel's name of its program (comm: "sshd", "tmux: server")
};

// Whether the process is a terminal multiplexer's server (tmux, screen),
// whose panes each lead a terminal session of their own.
bool IsMultiplexer(const Process& process);

// Whether the process is a graphical terminal emulator (xterm, GNOME's,
// KDE's and the others Debian ships), whose windows' shells run in the
// graphical session that the autostart entry checks.
bool IsTerminalEmulator(const Process& process);

// What the session code may ask of the system; /proc and logind's files on
// a real system, a table in the tests.
class System {
 public:
  virtual ~System() = default;
  virtual std::optional<Process> Read(pid_t pid) const = 0;
  // The logind session the caller is in ("" when none): from its cgroup,
  // else from XDG_SESSION_ID where logind keeps a record of that session.
  virtual std::string LogindSession() const = 0;
  // A variable of the caller's environment ("" when unset).
  virtual std::string Variable(const char* name) const = 0;
  // A field of logind's record of a session (TYPE, LEADER), "" when unknown.
  virtual std::string SessionField(const std::string& session, const std::string& key) const = 0;
  // Claims the session: true the first time for a session, false after.
  // True as well when there is nowhere to keep the claim.
  virtual bool Claim(const std::string& session) = 0;
};

enum class Verdict {
  kCheck,           // the first login shell of the session: runs the check
  kNoTerminal,      // cron, CI runners, scripts: no terminal, no login
  kNested,          // a login shell below another (su -, sudo -i, bash -l)
  kGraphical,       // a graphical session, which the autostart entry serves
  kDetached,        // in the session, but not below its leader (tmux, screen)
  kNotLeader,       // without logind: not the terminal session's leader
  kAlreadyChecked,  // the session's check has run
};

// The verdict for the shell whose pid is given (the launcher's parent).
Verdict ShellVerdict(System& system, pid_t shell);

}  // namespace login
