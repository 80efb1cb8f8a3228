// The notice box on the terminal, where there is no display: the notice on
// standard error, closed by Enter, the end of input, Ctrl+C, Ctrl+\ or the
// terminal hanging up.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/parts.h"

namespace platform {

namespace {

// Writes all the bytes to the terminal, resuming after a short write or a
// signal. False when the terminal takes no more.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A signal that closes the notice only interrupts the wait.
void NoteSignal(int) {}

// Waits until the user closes the notice: Enter, the end of input, Ctrl+C,
// Ctrl+\ or the terminal hanging up. The signals are blocked except while
// waiting, so one that arrives at any moment ends the wait.
void WaitForClose() {
  const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP};
  sigset_t blocked, waiting;
  sigemptyset(&blocked);
  for (int sig : kSignals) sigaddset(&blocked, sig);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  struct sigaction note {};
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  for (int sig : kSignals) sigaction(sig, &note, nullptr);
  waiting = previous;
  for (int sig : kSignals) sigdelset(&waiting, sig);

  for (;;) {
    struct pollfd in {
      STDIN_FILENO, POLLIN, 0
    };
    const int ready = ppoll(&in, 1, nullptr, &waiting);
    if (ready < 0) break;  // a signal, or poll failed: either way the box is closed
    char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
  }

  // A signal still pending is taken here, and ignored: it closed the box.
  // So are the ones still to come, for the rest of the run: the box is
  // closed, and what follows (the record, in mode 2) is short and must not
  // be lost. A hang-up comes twice: from the terminal, and again from a
  // login shell that passes it on to its jobs.
  const struct timespec now { 0, 0 };
  while (sigtimedwait(&blocked, nullptr, &now) > 0) {
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int sig : kSignals) sigaction(sig, &ignore, nullptr);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// What was typed before the notice was shown (a command typed ahead at a
// login, say) is the shell's, not an answer to the notice: it is taken off
// the terminal before the wait, a line being typed included, and given back
// after it.
std::string TakeTypeAhead() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return "";
  termios now = saved;
  now.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  now.c_cc[VMIN] = 0;
  now.c_cc[VTIME] = 0;
  std::string bytes;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &now) == 0) {
    char buffer[256];
    for (;;) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return bytes;
}

void GiveBack(const std::string& bytes) {
  for (char c : bytes) {
    if (ioctl(STDIN_FILENO, TIOCSTI, &c) != 0) break;  // a terminal that has hung up
  }
}

}  // namespace

// The terminal form is for a process that may read the terminal: standard
// input and standard error are terminals and the process is in the
// terminal's foreground (a job started with & would be stopped by SIGTTIN).
bool TerminalUsable() {
  if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return false;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground != -1 && foreground == getpgrp();
}

// The notice's line breaks are CRs (or CR LFs); a terminal and GTK break at LF.
std::wstring LineFeeds(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      out += L'\n';
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void TerminalMessageBox(const std::wstring& text, const std::wstring& caption,
                        const std::wstring& button) {
  const std::wstring shown = (caption.empty() ? L"" : caption + L"\n\n") + LineFeeds(text) +
                             L"\n\n[ " + button + L" ] (press Enter) ";
  const std::string typedAhead = TakeTypeAhead();
  if (!WriteAll(STDERR_FILENO, ToAnsi(shown))) {
    GiveBack(typedAhead);
    throw Failure("the terminal takes no output");
  }
  WaitForClose();
  WriteAll(STDERR_FILENO, "\n");  // a terminal that has hung up does not matter now
  GiveBack(typedAhead);
}

}  // namespace platform
