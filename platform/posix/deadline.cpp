// The deadline that an append to a log that may hang runs under: the work in
// a child process, waited for at most the time given; and the clock and the
// pause the waits are measured with.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/parts.h"

namespace platform {

DWORD TickCount() noexcept {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return DWORD(std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u);
}

void Pause(DWORD milliseconds) noexcept {
  struct timespec left {
    time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L
  };
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

namespace {

// The child's side: standard input, output and error on /dev/null and every
// other descriptor closed but the one it reports on, so that a login script
// that reads the program's output sees its end when the program ends, and
// in a session of its own, so that the end of the login does not end it.
// Only calls that are safe after fork in a program with threads.
[[noreturn]] void RunChild(Work work, void* context, int report) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd < 3; ++fd) {
    if (null < 0) {
      close(fd);
    } else if (null != fd) {
      dup2(null, fd);
    }
  }
  // The report on 3 (the caller keeps the pipe above 2), everything after it closed.
  if (report != 3) {
    dup2(report, 3);
    report = 3;
  }
  if (close_range(4, ~0u, 0) != 0) {
    const long open = sysconf(_SC_OPEN_MAX);
    for (int fd = 4; fd < (open > 0 ? open : 1024); ++fd) close(fd);
  }
  setsid();
  const char result = work(context) ? 'y' : 'n';
  ssize_t n;
  do {
    n = write(report, &result, 1);
  } while (n < 0 && errno == EINTR);
  _exit(0);
}

}  // namespace

WorkResult RunWithDeadline(Work work, void* context, DWORD milliseconds) noexcept {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return WorkResult::NotStarted;
  // Above the standard descriptors, which the child replaces (they may be
  // closed in this process, and the pipe then got their numbers).
  for (int& fd : ends) {
    if (fd < 3) {
      const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
      close(fd);
      fd = moved;
    }
  }
  if (ends[0] < 0 || ends[1] < 0) {
    for (int fd : ends) {
      if (fd >= 0) close(fd);
    }
    return WorkResult::NotStarted;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    RunChild(work, context, ends[1]);
  }
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    return WorkResult::NotStarted;
  }
  // The child's answer, or its end (the pipe closes), within the time.
  const DWORD start = TickCount();
  struct pollfd answer {
    ends[0], POLLIN, 0
  };
  int ready;
  do {
    const DWORD waited = TickCount() - start;
    ready = waited >= milliseconds ? 0 : poll(&answer, 1, int(milliseconds - waited));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) {  // left to the kernel; the process is not waited for
    close(ends[0]);
    return WorkResult::Late;
  }
  char result = 0;
  ssize_t n;
  do {
    n = read(ends[0], &result, 1);
  } while (n < 0 && errno == EINTR);
  close(ends[0]);
  waitpid(child, nullptr, 0);  // it has answered, or ended without a word
  return n == 1 && result == 'y' ? WorkResult::Succeeded : WorkResult::Failed;
}

}  // namespace platform
