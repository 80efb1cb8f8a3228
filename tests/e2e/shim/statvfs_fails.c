/* Preloaded into the program by the fault drills: the root file system
 * cannot be queried. */
#include <errno.h>
#include <sys/statvfs.h>

int statvfs(const char* path, struct statvfs* buf) {
  (void)path;
  (void)buf;
  errno = EACCES;
  return -1;
}
