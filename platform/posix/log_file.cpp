// The log file: one record appended in one write, to a regular file only.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/internal.h"

namespace platform {

namespace {

// C:\dir\file is /dir/file; any other drive letter, or a path that starts with
// a backslash (a UNC share), does not exist here; anything else is a POSIX path.
std::string LogFilePath(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  if (path[0] == L'\\') throw Failure("no such share");
  const bool hasDrive =
      path.size() >= 2 && path[1] == L':' &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  if (!hasDrive) return ToAnsi(path);
  if (path[0] != L'C' && path[0] != L'c') throw Failure("no such drive");
  std::wstring rest = path.substr(2);
  for (wchar_t& c : rest) {
    if (c == L'\\') c = L'/';
  }
  if (rest.empty() || rest[0] != L'/') rest.insert(rest.begin(), L'/');
  return ToAnsi(rest);
}

}  // namespace

void AppendRecord(const std::wstring& path, const std::wstring& record) {
  const std::string file = LogFilePath(path);
  const std::string line = ToAnsi(record) + "\r\n";
  // O_NONBLOCK: opening a FIFO or a device must not wait for a peer. What
  // was opened is checked on the descriptor itself, before anything is
  // written, so no rename in between can slip something else in.
  const int fd = open(file.c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) throw Failure("cannot open the log file");
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw Failure("the log is not a regular file");
  }
  // One write of the whole line. A write cut short (the disk is full) is
  // not resumed: the rest would land after a record another workstation
  // appended meanwhile. Nor is the part written taken back: nothing can
  // tell that no other record has come after it.
  ssize_t n;
  do {
    n = write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  const bool whole = n == ssize_t(line.size());
  if (close(fd) != 0 || !whole) throw Failure("cannot write the log file");
}

}  // namespace platform
