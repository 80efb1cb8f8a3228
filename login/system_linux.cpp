// The session questions answered from /proc and logind's session files.
#include "login/system_linux.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "login/Files.h"

namespace login {

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  ReadWhole(path, text);
  return text;
}

// The next number of `text` from `at` (spaces before it skipped); false if none.
bool NextNumber(const std::string& text, std::size_t& at, long& value) {
  const char* begin = text.c_str() + at;
  char* end = nullptr;
  value = std::strtol(begin, &end, 10);
  if (end == begin) return false;
  at += static_cast<std::size_t>(end - begin);
  return true;
}

bool IsSessionId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A folder of ours only: not a link, owned by us, writable by no one else.
bool OwnFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == geteuid() && (info.st_mode & 022) == 0;
}

}  // namespace

std::optional<Process> LinuxSystem::Read(pid_t pid) const {
  const std::string base = "/proc/" + std::to_string(pid);
  const std::string stat = ReadSmallFile(base + "/stat");
  // pid (comm) state ppid pgrp session tty_nr ...; comm may hold anything,
  // so the fields are read after its last ")".
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // ") S ppid pgrp session tty_nr"
  std::size_t at = close + 3;
  long parent = 0, group = 0, session = 0, tty = 0;
  if (at > stat.size() || !NextNumber(stat, at, parent) || !NextNumber(stat, at, group) ||
      !NextNumber(stat, at, session) || !NextNumber(stat, at, tty))
    return std::nullopt;
  Process process;
  const std::size_t open = stat.find('(');
  if (open != std::string::npos && open < close)
    process.name = stat.substr(open + 1, close - open - 1);
  process.pid = pid;
  process.parent = static_cast<pid_t>(parent);
  process.session = static_cast<pid_t>(session);
  process.terminal = tty != 0;
  const std::string command = ReadSmallFile(base + "/cmdline");
  process.loginShell = !command.empty() && command[0] == '-';
  return process;
}

std::string LinuxSystem::LogindSession() const {
  // logind puts each session's processes in a cgroup "session-ID.scope".
  for (const std::string& line : Lines(ReadSmallFile("/proc/self/cgroup"))) {
    const std::size_t start = line.rfind("/session-");
    if (start == std::string::npos) continue;
    const std::size_t end = line.find(".scope", start);
    if (end == std::string::npos) continue;
    const std::string id = line.substr(start + 9, end - start - 9);
    if (IsSessionId(id)) return id;
  }
  // The variable alone says nothing where logind keeps no such session (a
  // variable left over, or a host without logind): the session is then the
  // terminal's, as without the variable.
  const char* variable = std::getenv("XDG_SESSION_ID");
  if (variable == nullptr || !IsSessionId(variable)) return "";
  struct stat record;
  const std::string file = std::string("/run/systemd/sessions/") + variable;
  return stat(file.c_str(), &record) == 0 && S_ISREG(record.st_mode) ? variable : "";
}

std::string LinuxSystem::Variable(const char* name) const {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

std::string LinuxSystem::SessionField(const std::string& session, const std::string& key) const {
  if (!IsSessionId(session)) return "";
  for (const std::string& line : Lines(ReadSmallFile("/run/systemd/sessions/" + session))) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
        line[key.size()] == '=')
      return line.substr(key.size() + 1);
  }
  return "";
}

bool LinuxSystem::Claim(const std::string& session) {
  if (!IsSessionId(session)) return true;
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && OwnFolder(runtime)) {
    folder = runtime;
  } else if (OwnFolder("/run/user/" + std::to_string(geteuid()))) {
    folder = "/run/user/" + std::to_string(geteuid());
  } else {
    return true;
  }
  const std::string stamp = folder + "/corvane-session-" + session;
  const int fd = open(stamp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno != EEXIST;
}

}  // namespace login
