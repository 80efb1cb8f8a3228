// The log file's primitives: a regular file opened without following a
// planted link, a byte-range lock asked for without waiting, the end as the
// server reports it, one write.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/parts.h"

namespace platform {

namespace {

struct flock LockRange(short type, DWORD offset) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = off_t(offset);
  range.l_len = 1;
  return range;
}

int Descriptor(const LogFile& file) {
  return int(file.handle);
}

// A byte's lock asked for, or looked at, once: a signal's interruption does
// not count as an answer.
int LockCall(const LogFile& file, int command, struct flock& range) {
  int rc;
  do {
    rc = fcntl(Descriptor(file), command, &range);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// O_NONBLOCK: opening a FIFO or a device must not wait for a peer;
// O_NOFOLLOW: a link planted at the last step (in a folder every user may
// write to) is not followed.
constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Opens an existing file, or creates it; sets `created` when this call made
// it. Appending as the kernel does it where the file system lets it (a
// local disk then puts concurrent records one after the other even without
// a lock); where it refuses an O_APPEND open (EIO), a plain open, whose
// writes go where the end was found under the lock. On a client known to
// refuse (smbnetfs, which then answers EIO to every open of the file for a
// while) the plain open comes first.
int OpenOrCreate(const LogName& log, bool& created, bool& appends) {
  const char* name = log.name.c_str();
  const int first = log.plainOpen ? 0 : O_APPEND, second = log.plainOpen ? O_APPEND : 0;
  created = false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    for (const int append : {first, second}) {
      const int fd = open(name, kOpenFlags | append);
      if (fd >= 0) {
        appends = append != 0;
        return fd;
      }
      if (errno != EIO || log.plainOpen) break;
    }
    if (errno != ENOENT) return -1;
    const int fd = open(name, kOpenFlags | first | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = true;
      appends = first != 0;
      return fd;
    }
    if (errno != EEXIST) return -1;  // made by another run meanwhile: opened next time
  }
  return -1;
}

}  // namespace

bool OpenLogFile(const LogName& name, bool everyUser, LogFile& file) noexcept {
  bool created = false, appends = true;
  const int fd = OpenOrCreate(name, created, appends);
  if (fd < 0) return false;
  // What was opened is checked on the descriptor itself, before anything is
  // written, so no rename in between can slip something else in.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  // A computer's own log, made by whoever logged in first, takes every
  // later user's records too, whatever the first one's umask: read and
  // write for its owner and group, write for others (as the shared log's
  // recipe has it). A file system that keeps no modes may refuse.
  if (created && everyUser) fchmod(fd, 0662);
  // Back to blocking writes: a full pipe is no concern here, a network
  // client's write must not come back half done with EAGAIN.
  fcntl(fd, F_SETFL, appends ? O_APPEND : 0);
  file.handle = fd;
  file.appendsItself = false;
  return true;
}

LockAnswer TryLockLog(LogFile& file, DWORD offset) noexcept {
  struct flock range = LockRange(F_WRLCK, offset);
  // F_SETLK: the kernel's NFS and SMB clients ask the server, which grants
  // it to one client at a time.
  if (LockCall(file, F_SETLK, range) == 0) return LockAnswer::Held;
  if (errno == EAGAIN || errno == EACCES) return LockAnswer::Busy;
  // ENOLCK (an NFS mount without a lock manager), ENOSYS or EOPNOTSUPP (a
  // FUSE file system that keeps none), or any other answer: no lock to be had.
  return LockAnswer::Unavailable;
}

void UnlockLog(LogFile& file, DWORD offset) noexcept {
  struct flock range = LockRange(F_UNLCK, offset);
  fcntl(Descriptor(file), F_SETLK, &range);
}

// F_GETLK: the NFS client asks the server (LOCKT), the SMB client tries the
// lock there and lets it go; the holder's pid means nothing then, and is
// not asked for.
bool LogByteTaken(LogFile& file, DWORD offset) noexcept {
  struct flock range = LockRange(F_WRLCK, offset);
  return LockCall(file, F_GETLK, range) == 0 && range.l_type != F_UNLCK;
}

// The size as the server has it: AT_STATX_FORCE_SYNC makes the kernel's NFS
// and SMB clients and a FUSE file system ask for it, even where the kernel
// holds a size it took a moment ago (a FUSE inode's attributes stay valid
// for the rest of the clock tick they were read in, so a size read just
// before another workstation's record was written would still be believed
// once its lock is ours). The file's place is set there: a descriptor that
// does not append writes at it; one that does writes at that same size.
bool SeekLogEnd(LogFile& file, std::uint64_t& end) noexcept {
  const int fd = Descriptor(file);
  struct statx status {};
  off_t at;
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &status) == 0 &&
      (status.stx_mask & STATX_SIZE) != 0) {
    at = lseek(fd, off_t(status.stx_size), SEEK_SET);
  } else {
    at = lseek(fd, 0, SEEK_END);
  }
  if (at < 0) return false;
  end = std::uint64_t(at);
  return true;
}

bool WriteLog(LogFile& file, const char* data, DWORD size) noexcept {
  ssize_t n;
  do {
    n = write(Descriptor(file), data, size);
  } while (n < 0 && errno == EINTR);
  return n == ssize_t(size);
}

bool CloseLog(LogFile& file) noexcept {
  const int fd = Descriptor(file);
  file.handle = -1;
  return close(fd) == 0;
}

}  // namespace platform
