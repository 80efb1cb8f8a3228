// The log file: one record appended in one write, to a regular file only,
// under the log's byte-range lock, at the end the file's server reports.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/internal.h"

namespace platform {

namespace {

bool HasDriveLetter(const std::wstring& path) {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// C:\dir\file is /dir/file; any other drive letter, or a path that starts with
// a backslash (a UNC share), does not exist here; anything else is a POSIX path.
std::string LogFilePath(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  if (path[0] == L'\\') throw Failure("no such share");
  if (!HasDriveLetter(path)) return ToAnsi(path);
  if (path[0] != L'C' && path[0] != L'c') throw Failure("no such drive");
  std::wstring rest = path.substr(2);
  for (wchar_t& c : rest) {
    if (c == L'\\') c = L'/';
  }
  if (rest.empty() || rest[0] != L'/') rest.insert(rest.begin(), L'/');
  return ToAnsi(rest);
}

// The errors of a file system that keeps no byte-range locks at all (an NFS
// mount without a lock manager, some FUSE file systems).
bool RefusesLocks(int error) {
  return error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP;  // ENOTSUP is EOPNOTSUPP here
}

volatile sig_atomic_t lockWaitOver = 0;
void EndLockWait(int) {
  lockWaitOver = 1;
}

enum class Lock { Held, Refused, NotHeld };

// Takes the log's lock, waiting for it at most kLogLockWaitMs in all. The
// wait is the system's own (F_SETLKW: the kernel's NFS and SMB clients pass
// it to the server, which grants it in turn); a timer aimed at this thread
// alone ends it, and keeps firing until the wait has seen it, so that it
// cannot slip in just before the call and be missed.
Lock TakeLock(int fd, struct flock& range) {
  range.l_type = F_WRLCK;
  if (fcntl(fd, F_SETLK, &range) == 0) return Lock::Held;  // nobody else is writing
  if (RefusesLocks(errno)) return Lock::Refused;
  if (errno != EAGAIN && errno != EACCES) return Lock::NotHeld;

  struct sigaction ending {
  }, saved{};
  ending.sa_handler = EndLockWait;  // no SA_RESTART: the wait returns EINTR
  sigemptyset(&ending.sa_mask);
  lockWaitOver = 0;
  sigaction(SIGALRM, &ending, &saved);
  sigset_t alarm, previous;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm, &previous);

  struct sigevent event {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
#ifdef sigev_notify_thread_id
  event.sigev_notify_thread_id = gettid();
#else
  event._sigev_un._tid = gettid();  // what that name stands for, where glibc lacks it
#endif
  timer_t timer{};
  Lock result = Lock::NotHeld;
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) == 0) {
    struct itimerspec when {};
    when.it_value.tv_sec = kLogLockWaitMs / 1000;
    when.it_value.tv_nsec = long(kLogLockWaitMs % 1000) * 1000000L;
    when.it_interval.tv_nsec = 10 * 1000000L;
    timer_settime(timer, 0, &when, nullptr);
    for (;;) {
      if (fcntl(fd, F_SETLKW, &range) == 0) {
        result = Lock::Held;
        break;
      }
      if (errno != EINTR) {
        result = RefusesLocks(errno) ? Lock::Refused : Lock::NotHeld;
        break;
      }
      if (lockWaitOver) break;
    }
    timer_delete(timer);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  sigaction(SIGALRM, &saved, nullptr);
  return result;
}

}  // namespace

bool EndsWithPathSeparator(const std::wstring& path) {
  if (path.empty()) return false;
  return path.back() == L'/' || (path.back() == L'\\' && HasDriveLetter(path));
}

void AppendRecord(const std::wstring& path, const std::wstring& record) {
  const std::string file = LogFilePath(path);
  const std::string line = ToAnsi(record) + "\r\n";
  // O_NONBLOCK: opening a FIFO or a device must not wait for a peer. What
  // was opened is checked on the descriptor itself, before anything is
  // written, so no rename in between can slip something else in.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = open(file.c_str(), flags, 0666);
  if (fd < 0) throw Failure("cannot open the log file");
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw Failure("the log is not a regular file");
  }

  struct flock range {};
  range.l_whence = SEEK_SET;
  range.l_start = off_t(kLogLockOffset);
  range.l_len = off_t(kLogLockLength);
  const Lock lock = TakeLock(fd, range);
  if (lock == Lock::NotHeld) {  // another workstation's record may be on its way
    close(fd);
    throw Failure("the log stays locked");
  }
  // Under the lock, the end as the server has it: seeking to the end makes
  // the kernel's NFS and SMB clients ask the server for the size (and the
  // NFS client revalidates its cache when a lock is granted), and the
  // O_APPEND write goes to that size. Without the lock's protection (a file
  // system that keeps no locks), O_APPEND is the best there is.
  if (lseek(fd, 0, SEEK_END) < 0) {
    close(fd);
    throw Failure("the log's end is unknown");
  }
  // One write of the whole line. A write cut short (the disk is full) is
  // not resumed, nor is the part written taken back: without a lock, nothing
  // can tell that no other record has come after it.
  ssize_t n;
  do {
    n = write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  const bool whole = n == ssize_t(line.size());
  if (lock == Lock::Held) {
    // Unlocking makes the NFS client send the record to the server first,
    // so the next holder's end lies past it.
    range.l_type = F_UNLCK;
    fcntl(fd, F_SETLK, &range);
  }
  if (close(fd) != 0 || !whole) throw Failure("cannot write the log file");
}

}  // namespace platform
