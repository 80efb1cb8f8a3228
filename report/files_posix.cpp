// The report's file system calls on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

#include "report/Days.h"
#include "report/Files.h"

namespace report::files {

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ListFolder(const std::string& path, const std::string& ending, std::vector<Entry>& entries) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return true;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() < ending.size() ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
      continue;
    }
    struct stat file {};
    if (lstat(Joined(path, name).c_str(), &file) != 0) continue;  // gone meanwhile
    entries.push_back({name, S_ISREG(file.st_mode)   ? Kind::Regular
                             : S_ISDIR(file.st_mode) ? Kind::Folder
                                                     : Kind::Other});
  }
  closedir(folder);
  return true;
}

std::FILE* OpenRegular(const std::string& path) {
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
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long RegularSize(std::FILE* in) {
  struct stat st {};
  const int fd = fileno(in);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

long long SizeAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

unsigned Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

long long ReadAt(std::FILE* in, long long offset, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = pread(fileno(in), buffer, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void RunAll(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (const auto& job : jobs) threads.emplace_back(job);
  for (std::thread& t : threads) t.join();
}

int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return static_cast<int>(now / 86400);
  Moment m;
  m.year = local.tm_year + 1900;
  m.month = local.tm_mon + 1;
  m.day = local.tm_mday;
  return DayNumber(m);
}

}  // namespace report::files
