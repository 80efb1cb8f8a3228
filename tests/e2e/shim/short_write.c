/* Preloaded into the program: its write() to the log named by
 * CORVANE_SHIM_LOG is cut short, and "another workstation" appends a record
 * of its own (CORVANE_SHIM_OTHER) right after the part that went down.
 * Later writes to the log go down halfway again, then fail as on a full
 * disk, so that a program that resumed or took back bytes would show it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static int calls;

static int is_log(int fd) {
  const char* log = getenv("CORVANE_SHIM_LOG");
  char link[64], target[PATH_MAX];
  if (log == NULL) return 0;
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return 0;
  target[n] = '\0';
  return strcmp(target, log) == 0;
}

static ssize_t raw_write(int fd, const void* buf, size_t count) {
  return syscall(SYS_write, fd, buf, count);
}

ssize_t write(int fd, const void* buf, size_t count) {
  if (count < 2 || !is_log(fd)) return raw_write(fd, buf, count);
  if (++calls > 2) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t n = raw_write(fd, buf, count / 2);
  if (calls == 1) {
    const char* other = getenv("CORVANE_SHIM_OTHER");
    int o = open(getenv("CORVANE_SHIM_LOG"), O_WRONLY | O_APPEND);
    if (o >= 0 && other != NULL) {
      raw_write(o, other, strlen(other));
      close(o);
    }
  }
  return n;
}
