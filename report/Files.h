// What the report asks of the platform's file system: listing a folder,
// opening a log no link or FIFO stands in for, and what reading a file
// in stretches on several processors needs. report/files_posix.cpp and
// report/files_win32.cpp hold each platform's calls; what is done with
// them is worked out above, once.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace report::files {

// A folder and a name in it, joined with the platform's separator.
std::string Joined(const std::string& folder, const std::string& name);

enum class Kind { Regular, Folder, Other };  // Other: a link, a FIFO, a device
struct Entry {
  std::string name;
  Kind kind;
};

// False when the path names no folder. Otherwise true, and `entries` gets
// the entries whose names end with `ending`, what each is found without
// following a link, in the order the system lists them.
bool ListFolder(const std::string& path, const std::string& ending, std::vector<Entry>& entries);

// Opens a regular file for reading, not through a link at the last step and
// without waiting for a FIFO. Null when it is no such file (errno tells).
std::FILE* OpenRegular(const std::string& path);

// Whether the path names a file (a link to one included).
bool IsFile(const std::string& path);

// The size of the regular file open as `in`, or -1 (a pipe, a terminal, or
// what cannot tell).
long long RegularSize(std::FILE* in);

// The size of the file the path names, a link not followed; -1 when there
// is none.
long long SizeAt(const std::string& path);

// The processors the report may read on at the same time: where it may run
// (taskset, a cgroup's cpuset) on Linux; 1 where files are not read at an
// offset from several threads (Windows, whose 9x kernels have no such read).
unsigned Processors();

// Reads up to `size` bytes of the file at `offset`, safe to call from
// several threads at once on one file where Processors() is above 1.
// The bytes read, 0 at the end, -1 on an error.
long long ReadAt(std::FILE* in, long long offset, char* buffer, std::size_t size);

// Today's date where the report runs, as a day number (DayNumber).
int Today();

// Runs every job, at the same time where Processors() is above 1, and
// returns once all have ended.
void RunAll(const std::vector<std::function<void()>>& jobs);

}  // namespace report::files
