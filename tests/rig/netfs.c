// netfs: a FUSE file system that behaves like the client of a network file
// system, for testing the shared log without a file server. Each mount of
// it over one backing folder stands for one workstation; the backing folder
// is the server's disk.
//
// What it does as the clients seen in the field do:
// - It keeps its own idea of each file's size, refreshed when a file is
//   opened (close to open) and when that idea is older than ttl_ms, else
//   taken from the cache: a stat, or a seek to the end, can see a size
//   that another mount has already grown.
// - A write on a handle opened for appending goes where the mount believes
//   the end is, not where the server's end is (the emulated O_APPEND of
//   gvfs, smbnetfs and the NFS client).
// - Every write takes delay_us before it reaches the backing file, as it
//   would to cross a network; that is when two workstations' appends meet.
// - locks=pass (the default): byte-range locks are passed to the backing
//   file as locks of the open handle (open file description locks), so a
//   lock taken through one mount holds against every other mount, as a
//   server enforces it; granting one refreshes the size, as the kernel's
//   NFS client revalidates its cache on a lock. locks=local: the kernel
//   keeps the locks for this mount alone (what FUSE clients that do not
//   pass locks give). locks=refuse: every lock fails with ENOLCK (an NFS
//   mount without a lock manager).
//
// Usage: netfs MOUNTPOINT -f -o backing=DIR[,delay_us=N][,ttl_ms=N][,locks=pass|local|refuse]
//        [,append=eio|poison][,freeze=PATH]
//   append=eio: an open for appending and the creation of a file fail with
//   EIO (smbnetfs); append=poison: so, and every open of a file fails with
//   EIO for 20 s after an open for appending failed (smbnetfs after a while).
//        [-o max_threads=N] (above the number of processes that may wait for a lock)
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

struct options {
  char* backing;
  int delay_us;
  int ttl_ms;
  char* locks;
  char* append;
  char* freeze;
};
static struct options opt = {NULL, 2000, 1000, NULL, NULL, NULL};

#define OPTION(text, field) \
  { text, offsetof(struct options, field), 1 }
static const struct fuse_opt kSpec[] = {OPTION("backing=%s", backing),
                                        OPTION("delay_us=%d", delay_us),
                                        OPTION("ttl_ms=%d", ttl_ms),
                                        OPTION("locks=%s", locks),
                                        OPTION("append=%s", append),
                                        OPTION("freeze=%s", freeze),
                                        FUSE_OPT_END};

// ---- the mount's idea of each file's size ----------------------------------

struct size_entry {
  char* path;
  off_t size;
  long long stamp_ms;
  long long poisoned_until_ms;  // append=poison: every open fails with EIO until then
  struct size_entry* next;
};
static struct size_entry* sizes;
static pthread_mutex_t sizes_lock = PTHREAD_MUTEX_INITIALIZER;

static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Under sizes_lock.
static struct size_entry* entry_for(const char* path) {
  for (struct size_entry* e = sizes; e != NULL; e = e->next) {
    if (strcmp(e->path, path) == 0) return e;
  }
  struct size_entry* e = calloc(1, sizeof *e);
  e->path = strdup(path);
  e->size = -1;
  e->next = sizes;
  sizes = e;
  return e;
}

static off_t real_size(int fd, const char* path);

// The mount's size for a file: the cached one while it is fresh, else the
// server's (fd, or the backing path when fd is -1). A refresh asks the
// server always. The server is asked under the cache's lock, so that an
// answer cannot land after the end of a write that it did not see yet.
static off_t believed(const char* path, int fd, int refresh) {
  pthread_mutex_lock(&sizes_lock);
  struct size_entry* e = entry_for(path);
  const long long now = now_ms();
  if (refresh || e->size < 0 || now - e->stamp_ms > opt.ttl_ms) {
    e->size = real_size(fd, path);
    e->stamp_ms = now;
  }
  const off_t size = e->size;
  pthread_mutex_unlock(&sizes_lock);
  return size;
}

static void wrote(const char* path, off_t end) {
  pthread_mutex_lock(&sizes_lock);
  struct size_entry* e = entry_for(path);
  if (end > e->size) e->size = end;
  pthread_mutex_unlock(&sizes_lock);
}

static void forget(const char* path) {
  pthread_mutex_lock(&sizes_lock);
  entry_for(path)->size = -1;
  pthread_mutex_unlock(&sizes_lock);
}

// ---- a server that stops answering ----------------------------------------

static void wait_while_frozen(const char* path) {
  if (opt.freeze == NULL || strcmp(path, "/") == 0) return;
  struct stat st;
  while (stat(opt.freeze, &st) == 0) usleep(20000);
}

static int eio_appends(void) {
  return opt.append != NULL &&
         (strcmp(opt.append, "eio") == 0 || strcmp(opt.append, "poison") == 0);
}

// smbnetfs: once an open for appending has failed, every open of that file
// fails too, for 20 s.
static int poisoned(const char* path, int flags) {
  if (opt.append == NULL || strcmp(opt.append, "poison") != 0) return 0;
  pthread_mutex_lock(&sizes_lock);
  struct size_entry* e = entry_for(path);
  const long long now = now_ms();
  int fails = now < e->poisoned_until_ms;
  if ((flags & O_APPEND) != 0) {
    e->poisoned_until_ms = now + 20000;
    fails = 1;
  }
  pthread_mutex_unlock(&sizes_lock);
  return fails;
}

// ---- the backing folder ----------------------------------------------------

static void backing_path(char* out, const char* path) {
  snprintf(out, PATH_MAX, "%s%s", opt.backing, path);
}

struct handle {
  int fd;
  int append;
};

static struct handle* handle_of(struct fuse_file_info* fi) {
  return (struct handle*)(uintptr_t)fi->fh;
}

static off_t real_size(int fd, const char* path) {
  struct stat st;
  if (fd >= 0) return fstat(fd, &st) == 0 ? st.st_size : 0;
  char real[PATH_MAX];
  backing_path(real, path);
  return lstat(real, &st) == 0 ? st.st_size : 0;
}

static void* rig_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->attr_timeout = 0;
  cfg->entry_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->direct_io = 1;
  cfg->hard_remove = 1;
  cfg->intr = 1;  // a lock wait that its caller gives up ends here too
  return NULL;
}

static int rig_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  wait_while_frozen(path);
  char real[PATH_MAX];
  backing_path(real, path);
  const int fd = fi != NULL ? handle_of(fi)->fd : -1;
  const int rc = fd >= 0 ? fstat(fd, st) : lstat(real, st);
  if (rc != 0) return -errno;
  if (S_ISREG(st->st_mode)) st->st_size = believed(path, fd, 0);
  return 0;
}

static int rig_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                       struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset, (void)fi, (void)flags;
  char real[PATH_MAX];
  backing_path(real, path);
  DIR* dir = opendir(real);
  if (dir == NULL) return -errno;
  struct dirent* e;
  while ((e = readdir(dir)) != NULL) fill(buf, e->d_name, NULL, 0, 0);
  closedir(dir);
  return 0;
}

static int open_handle(const char* path, struct fuse_file_info* fi, int flags, mode_t mode) {
  wait_while_frozen(path);
  if (poisoned(path, flags)) return -EIO;
  if (eio_appends() && (flags & (O_APPEND | O_CREAT)) != 0) return -EIO;
  char real[PATH_MAX];
  backing_path(real, path);
  // The append is the mount's own, so the server's file is opened without it.
  const int fd = open(real, (flags & ~O_APPEND) | O_CLOEXEC, mode);
  if (fd < 0) return -errno;
  struct handle* h = malloc(sizeof *h);
  h->fd = fd;
  h->append = (flags & O_APPEND) != 0;
  fi->fh = (uint64_t)(uintptr_t)h;
  fi->direct_io = 1;
  believed(path, fd, 1);  // close to open
  return 0;
}

static int rig_open(const char* path, struct fuse_file_info* fi) {
  return open_handle(path, fi, fi->flags & ~(O_CREAT | O_EXCL), 0);
}

static int rig_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  return open_handle(path, fi, fi->flags | O_CREAT, mode);
}

static int rig_read(const char* path, char* buf, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
  (void)path;
  const ssize_t n = pread(handle_of(fi)->fd, buf, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int rig_write(const char* path, const char* buf, size_t size, off_t offset,
                     struct fuse_file_info* fi) {
  wait_while_frozen(path);
  struct handle* h = handle_of(fi);
  if (h->append) offset = believed(path, h->fd, 0);
  if (opt.delay_us > 0) usleep((useconds_t)opt.delay_us);
  const ssize_t n = pwrite(h->fd, buf, size, offset);
  if (n < 0) return -errno;
  wrote(path, offset + n);
  return (int)n;
}

static int rig_flush(const char* path, struct fuse_file_info* fi) {
  (void)path, (void)fi;
  return 0;
}

static int rig_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  struct handle* h = handle_of(fi);
  close(h->fd);
  free(h);
  return 0;
}

static int rig_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  (void)path;
  return (datasync ? fdatasync(handle_of(fi)->fd) : fsync(handle_of(fi)->fd)) == 0 ? 0 : -errno;
}

// A lock of the open handle on the server's file. A waiting request is
// asked again every millisecond until it is granted or its caller gives up.
static int rig_lock(const char* path, struct fuse_file_info* fi, int cmd, struct flock* lk) {
  wait_while_frozen(path);
  if (strcmp(opt.locks, "refuse") == 0) return -ENOLCK;
  struct handle* h = handle_of(fi);
  struct flock range = *lk;
  range.l_pid = 0;
  if (cmd == F_GETLK) {
    if (fcntl(h->fd, F_OFD_GETLK, &range) != 0) return -errno;
    lk->l_type = range.l_type;
    return 0;
  }
  const long long give_up = now_ms() + 20000;
  for (;;) {
    if (fcntl(h->fd, F_OFD_SETLK, &range) == 0) {
      if (range.l_type != F_UNLCK) believed(path, h->fd, 1);
      return 0;
    }
    if (errno != EAGAIN && errno != EACCES) return -errno;
    if (cmd != F_SETLKW) return -EAGAIN;
    if (fuse_interrupted()) return -EINTR;
    if (now_ms() > give_up) return -EDEADLK;
    usleep(1000);
  }
}

static int rig_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  char real[PATH_MAX];
  backing_path(real, path);
  const int rc = fi != NULL ? ftruncate(handle_of(fi)->fd, size) : truncate(real, size);
  if (rc != 0) return -errno;
  forget(path);
  return 0;
}

static int rig_unlink(const char* path) {
  char real[PATH_MAX];
  backing_path(real, path);
  if (unlink(real) != 0) return -errno;
  forget(path);
  return 0;
}

static int rig_mkdir(const char* path, mode_t mode) {
  char real[PATH_MAX];
  backing_path(real, path);
  return mkdir(real, mode) == 0 ? 0 : -errno;
}

static int rig_rmdir(const char* path) {
  char real[PATH_MAX];
  backing_path(real, path);
  return rmdir(real) == 0 ? 0 : -errno;
}

static int rig_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  (void)fi;
  char real[PATH_MAX];
  backing_path(real, path);
  return chmod(real, mode) == 0 ? 0 : -errno;
}

static int rig_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  (void)fi;
  char real[PATH_MAX];
  backing_path(real, path);
  return lchown(real, uid, gid) == 0 ? 0 : -errno;
}

static int rig_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
  (void)fi;
  char real[PATH_MAX];
  backing_path(real, path);
  return utimensat(AT_FDCWD, real, tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int rig_statfs(const char* path, struct statvfs* st) {
  (void)path;
  return statvfs(opt.backing, st) == 0 ? 0 : -errno;
}

static void ignore_signal(int sig) {
  (void)sig;
}

int main(int argc, char* argv[]) {
  struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
  if (fuse_opt_parse(&args, &opt, kSpec, NULL) != 0) return 1;
  if (opt.backing == NULL) {
    fprintf(stderr, "netfs: -o backing=DIR is needed\n");
    return 1;
  }
  char* backing = realpath(opt.backing, NULL);
  if (backing == NULL) {
    perror("netfs: backing folder");
    return 1;
  }
  opt.backing = backing;
  if (opt.locks == NULL) opt.locks = "pass";
  // An interrupted request is told to its thread by SIGUSR1 (see rig_init),
  // which must not end the daemon.
  struct sigaction note = {0};
  note.sa_handler = ignore_signal;
  sigemptyset(&note.sa_mask);
  sigaction(SIGUSR1, &note, NULL);
  struct fuse_operations ops = {
      .init = rig_init,
      .getattr = rig_getattr,
      .readdir = rig_readdir,
      .open = rig_open,
      .create = rig_create,
      .read = rig_read,
      .write = rig_write,
      .flush = rig_flush,
      .release = rig_release,
      .fsync = rig_fsync,
      .lock = rig_lock,
      .truncate = rig_truncate,
      .unlink = rig_unlink,
      .mkdir = rig_mkdir,
      .rmdir = rig_rmdir,
      .chmod = rig_chmod,
      .chown = rig_chown,
      .utimens = rig_utimens,
      .statfs = rig_statfs,
  };
  if (strcmp(opt.locks, "local") == 0) {
    ops.lock = NULL;
  } else if (strcmp(opt.locks, "pass") != 0 && strcmp(opt.locks, "refuse") != 0) {
    fprintf(stderr, "netfs: locks=pass, local or refuse\n");
    return 1;
  }
  const int rc = fuse_main(args.argc, args.argv, &ops, NULL);
  fuse_opt_free_args(&args);
  return rc;
}
