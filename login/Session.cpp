#include "login/Session.h"

#include <cstdlib>

namespace login {

namespace {

// Whether a process above the given one (its parent, the parent's parent,
// up to init) passes the test.
template <typename Test>
bool AnyAbove(const System& system, const Process& start, Test test) {
  pid_t pid = start.parent;
  for (int depth = 0; pid > 1 && depth < 4096; ++depth) {
    const auto process = system.Read(pid);
    if (!process) return false;
    if (test(*process)) return true;
    pid = process->parent;
  }
  return false;
}

}  // namespace

bool IsMultiplexer(const Process& process) {
  const std::string& n = process.name;
  return n == "tmux" || n.compare(0, 5, "tmux:") == 0 || n == "screen" || n == "SCREEN";
}

bool IsTerminalEmulator(const Process& process) {
  // The kernel's names (at most 15 characters) of the programs.
  static const char* const kEmulators[] = {"xterm",           "uxterm",        "x-terminal-emul",
                                           "gnome-terminal-", "konsole",       "xfce4-terminal",
                                           "lxterminal",      "mate-terminal", "qterminal",
                                           "terminator",      "tilix",         "terminology",
                                           "alacritty",       "kitty",         "foot",
                                           "urxvt",           "rxvt",          "st",
                                           "sakura",          "guake",         "yakuake",
                                           "wezterm-gui",     "kgx",           "ptyxis-agent",
                                           "deepin-terminal"};
  for (const char* name : kEmulators) {
    if (process.name == name) return true;
  }
  return false;
}

Verdict ShellVerdict(System& system, pid_t pid) {
  const auto shell = system.Read(pid);
  if (!shell || !shell->terminal) return Verdict::kNoTerminal;
  if (AnyAbove(system, *shell, [](const Process& p) { return p.loginShell; }))
    return Verdict::kNested;

  const std::string session = system.LogindSession();
  if (session.empty()) {
    // No logind: a login on a terminal is a shell that leads its session,
    // as sshd starts it, or whose parent does, as login(1) starts it. tmux
    // and screen panes lead theirs too: they are told by their parent, the
    // multiplexer's server (by the kernel's name of its program), whether or
    // not the shell that started the server left them the check's variable
    // (a server started while the check was off did not).
    if (shell->session != shell->pid && shell->session != shell->parent) return Verdict::kNotLeader;
    const auto parent = system.Read(shell->parent);
    if (parent && IsMultiplexer(*parent)) return Verdict::kDetached;
    // A login shell in a terminal window (xterm -ls) is in a graphical
    // session, which the autostart entry counts: told by a display and a
    // graphical session type, or by the terminal emulator that started it.
    const std::string type = system.Variable("XDG_SESSION_TYPE");
    const bool display =
        !system.Variable("DISPLAY").empty() || !system.Variable("WAYLAND_DISPLAY").empty();
    if ((display && (type == "x11" || type == "wayland" || type == "mir")) ||
        (parent && IsTerminalEmulator(*parent))) {
      return Verdict::kGraphical;
    }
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
    const auto leads = [&](const Process& p) { return p.pid == static_cast<pid_t>(value); };
    if (*end == '\0' && value > 0 && !AnyAbove(system, *shell, leads)) return Verdict::kDetached;
  }
  return system.Claim(session) ? Verdict::kCheck : Verdict::kAlreadyChecked;
}

}  // namespace login
