// Where a log lies, worked out before the append touches it: the name from a
// path in either system's spelling, and from the mount table's text whether
// the file system it lies on can keep a call waiting.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/posix/mount_table.h"
#include "platform/posix/parts.h"

namespace platform {

namespace {

bool HasDriveLetter(const std::wstring& path) {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// Local disks' file systems, and those held in memory: a call there ends
// (a dying disk aside). A network's or a FUSE file system's may not.
bool IsLocalDisk(const std::string& type) {
  static const char* const kTypes[] = {
      "ext2",     "ext3", "ext4", "xfs",   "btrfs", "f2fs",  "jfs",   "reiserfs", "nilfs2",
      "bcachefs", "zfs",  "vfat", "msdos", "exfat", "ntfs3", "tmpfs", "ramfs",    "overlay"};
  for (const char* known : kTypes) {
    if (type == known) return true;
  }
  return false;
}

// The mount table's text, at most a megabyte of it; empty when it cannot be read.
std::string MountTable() {
  std::string text;
  FILE* table = std::fopen("/proc/self/mountinfo", "re");
  if (table == nullptr) return text;
  char chunk[8192];
  std::size_t n;
  while (text.size() < (1u << 20) && (n = std::fread(chunk, 1, sizeof chunk, table)) > 0) {
    text.append(chunk, n);
  }
  std::fclose(table);
  return text;
}

// The path from /, read as written: false for one with "." or ".."
// (whose meaning depends on links) or too long.
bool Absolute(const std::string& name, std::string& path) {
  if (name.empty()) return false;
  if (name[0] == '/') {
    path = name;
  } else {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    path = std::string(cwd) + "/" + name;
  }
  for (std::size_t at = 0; at < path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

// Whether every call of the append ends: every mount along the path is a
// local disk's, and no folder on the way is a link (which could lead
// anywhere). Each folder is looked at with lstat only once every mount
// above it is known to be local, so no look can wait either.
void Place(LogName& log) {
  std::string path;
  if (!Absolute(log.name, path)) return;
  const std::string table = MountTable();
  const std::vector<Mount> along = MountsAlong(table, path);
  if (along.empty()) return;
  log.plainOpen = along.back().type == "fuse.smbnetfs";
  for (const Mount& mount : along) {
    if (!IsLocalDisk(mount.type)) return;
  }
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    struct stat st {};
    if (slash == path.size() - 1) break;
    if (lstat(path.substr(0, slash).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return;
  }
  log.mayHang = false;
}

}  // namespace

bool EndsWithPathSeparator(const std::wstring& path) {
  if (path.empty()) return false;
  return path.back() == L'/' || (path.back() == L'\\' && HasDriveLetter(path));
}

bool PathsIgnoreCase() noexcept {
  return false;
}

// C:\dir\file is /dir/file; any other drive letter, or a path that starts with
// a backslash (a UNC share), does not exist here; anything else is a POSIX path.
LogName LogFileSystemName(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  if (path[0] == L'\\') throw Failure("no such share");
  LogName log;
  if (!HasDriveLetter(path)) {
    log.name = ToAnsi(path);
  } else {
    if (path[0] != L'C' && path[0] != L'c') throw Failure("no such drive");
    std::wstring rest = path.substr(2);
    for (wchar_t& c : rest) {
      if (c == L'\\') c = L'/';
    }
    if (rest.empty() || rest[0] != L'/') rest.insert(rest.begin(), L'/');
    log.name = ToAnsi(rest);
  }
  Place(log);
  return log;
}

}  // namespace platform
