// The report's file system calls on Windows (ANSI calls: Windows 95 has no
// others).
#include "platform/win32/windows_header.h"

#include <cerrno>

#include "report/Days.h"
#include "report/Files.h"

namespace report::files {

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '\\' || last == '/' || last == ':') return folder + name;
  return folder + "\\" + name;
}

bool ListFolder(const std::string& path, const std::string& ending, std::vector<Entry>& entries) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  WIN32_FIND_DATAA found;
  // "*.log" matches short names too ("FOO~1.LOG" for "foo.logs"): each name
  // is checked again.
  HANDLE search = FindFirstFileA(Joined(path, "*" + ending).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  do {
    const std::string name = found.cFileName;
    if (name.size() < ending.size() ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
      continue;
    }
    // A reparse point (a symbolic link or a junction) is a link, whatever
    // it leads to.
    const DWORD a = found.dwFileAttributes;
    entries.push_back({name, (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Kind::Other
                             : (a & FILE_ATTRIBUTE_DIRECTORY) != 0   ? Kind::Folder
                                                                     : Kind::Regular});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

std::FILE* OpenRegular(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    errno = ELOOP;
    return nullptr;
  }
  return std::fopen(path.c_str(), "rb");
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

long long RegularSize(std::FILE*) {
  return -1;  // a file's end is where reading stops
}

long long SizeAt(const std::string& path) {
  WIN32_FIND_DATAA found;  // Windows 95 has no GetFileAttributesExA
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  FindClose(search);
  return static_cast<long long>((static_cast<unsigned long long>(found.nFileSizeHigh) << 32) |
                                found.nFileSizeLow);
}

unsigned Processors() {
  return 1;
}

// One reader at a time (Processors() is 1): the stream put at the offset
// (fsetpos: msvcrt's fpos_t holds 64 bits, fseek's long only 32) and read.
long long ReadAt(std::FILE* in, long long offset, char* buffer, std::size_t size) {
  const std::fpos_t at = offset;
  if (std::fsetpos(in, &at) != 0) return -1;
  const std::size_t n = std::fread(buffer, 1, size, in);
  return n == 0 && std::ferror(in) != 0 ? -1 : static_cast<long long>(n);
}

void RunAll(const std::vector<std::function<void()>>& jobs) {
  for (const auto& job : jobs) job();
}

int Today() {
  FILETIME utc, local;
  SYSTEMTIME t;
  GetSystemTimeAsFileTime(&utc);
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) {
    FileTimeToSystemTime(&utc, &t);
  }
  Moment m;
  m.year = t.wYear;
  m.month = t.wMonth;
  m.day = t.wDay;
  return DayNumber(m);
}

}  // namespace report::files
