#include "login/Session.h"

#include <cstdlib>

namespace login {

const char* Describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::kCheck:
      return "the first login shell of its session: checked";
    case Verdict::kNoTerminal:
      return "a shell without a terminal: no login";
    case Verdict::kNested:
      return "a login shell inside another login: its session is checked";
    case Verdict::kGraphical:
      return "a graphical session: the autostart entry checks it";
    case Verdict::kDetached:
      return "a shell outside its session's login (tmux, screen)";
    case Verdict::kNotLeader:
      return "a shell that is not its terminal session's leader";
    case Verdict::kAlreadyChecked:
      return "a session already checked";
  }
  return "?";
}

namespace {

// Whether `ancestor` is above `pid`, following parents up to init.
bool Below(const System& system, pid_t pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 4096; ++depth) {
    if (pid == ancestor) return true;
    const auto process = system.Read(pid);
    if (!process) return false;
    pid = process->parent;
  }
  return pid == ancestor;
}

bool LoginShellAbove(const System& system, const Process& shell) {
  pid_t pid = shell.parent;
  for (int depth = 0; pid > 1 && depth < 4096; ++depth) {
    const auto process = system.Read(pid);
    if (!process) return false;
    if (process->loginShell) return true;
    pid = process->parent;
  }
  return false;
}

}  // namespace

Verdict ShellVerdict(System& system, pid_t pid) {
  const auto shell = system.Read(pid);
  if (!shell || !shell->terminal) return Verdict::kNoTerminal;
  if (LoginShellAbove(system, *shell)) return Verdict::kNested;

  const std::string session = system.LogindSession();
  if (session.empty()) {
    // No logind: a login on a terminal is a shell that leads its session,
    // as sshd starts it, or whose parent does, as login(1) starts it; tmux
    // and screen panes lead theirs too, and are told by the variable the
    // check's shell leaves them.
    if (shell->session != shell->pid && shell->session != shell->parent) return Verdict::kNotLeader;
    return Verdict::kCheck;
  }
  // su and sudo may open a logind session of their own (from a desktop's
  // terminal, whose processes are in no session): a user switch inside a
  // login, not a login.
  const std::string service = system.SessionField(session, "SERVICE");
  for (const char* switcher : {"su", "su-l", "sudo", "sudo-i", "runuser", "runuser-l"}) {
    if (service == switcher) return Verdict::kNested;
  }
  const std::string type = system.SessionField(session, "TYPE");
  if (type == "x11" || type == "wayland" || type == "mir") return Verdict::kGraphical;
  const std::string leader = system.SessionField(session, "LEADER");
  if (!leader.empty()) {
    char* end = nullptr;
    const long value = std::strtol(leader.c_str(), &end, 10);
    if (*end == '\0' && value > 0 && !Below(system, pid, static_cast<pid_t>(value)))
      return Verdict::kDetached;
  }
  return system.Claim(session) ? Verdict::kCheck : Verdict::kAlreadyChecked;
}

}  // namespace login
