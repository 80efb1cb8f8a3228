// Listing a folder of logs, on each platform with its own calls.
#include "report/Inputs.h"

#include <algorithm>
#include <cerrno>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace report {

namespace {

bool IsLogName(const std::string& name) {
  static const std::string kEnd = ".log";
  return name.size() > kEnd.size() &&
         name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
#ifdef _WIN32
  if (last == '\\' || last == '/' || last == ':') return folder + name;
  return folder + "\\" + name;
#else
  return last == '/' ? folder + name : folder + "/" + name;
#endif
}

}  // namespace

bool ListFolderLogs(const std::string& path, std::vector<std::string>& logs,
                    std::vector<std::string>& skipped) {
  std::vector<std::string> names, others;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  WIN32_FIND_DATAA found;
  // "*.log" matches short names too ("FOO~1.LOG" for "foo.logs"): each name
  // is checked again.
  HANDLE search = FindFirstFileA(Joined(path, "*.log").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!IsLogName(found.cFileName)) continue;
      // A link (a reparse point: a symbolic link or a junction) is named; a
      // folder is no log, and left out.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        others.push_back(found.cFileName);
      } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        names.push_back(found.cFileName);
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
#else
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* folder = opendir(path.c_str());
  if (folder != nullptr) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (!IsLogName(name)) continue;
      struct stat file {};
      if (lstat(Joined(path, name).c_str(), &file) != 0) continue;  // gone meanwhile
      if (S_ISREG(file.st_mode)) {
        names.push_back(name);
      } else if (!S_ISDIR(file.st_mode)) {  // a folder is no log, and left out
        others.push_back(name);
      }
    }
    closedir(folder);
  }
#endif
  std::sort(names.begin(), names.end());
  std::sort(others.begin(), others.end());
  logs.clear();
  skipped.clear();
  for (const std::string& name : names) logs.push_back(Joined(path, name));
  for (const std::string& name : others) skipped.push_back(Joined(path, name));
  return true;
}

std::FILE* OpenFolderLog(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    errno = ELOOP;
    return nullptr;
  }
  return std::fopen(path.c_str(), "rb");
#else
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  fcntl(fd, F_SETFL, 0);
  std::FILE* in = fdopen(fd, "rb");
  if (in == nullptr) close(fd);
  return in;
#endif
}

namespace {

bool IsFile(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

}  // namespace

std::vector<std::string> RotatedLogs(const std::string& path) {
  std::vector<std::string> found;
  for (int n = 1;; ++n) {
    const std::string plain = path + "." + std::to_string(n);
    if (IsFile(plain)) {
      found.push_back(plain);
    } else if (IsFile(plain + ".gz")) {
      found.push_back(plain + ".gz");
    } else {
      break;
    }
  }
  std::reverse(found.begin(), found.end());
  return found;
}

}  // namespace report
