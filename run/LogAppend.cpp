// How a record is appended to a log that many workstations share: under the
// log's lock where the file system keeps locks, at the end the server
// reports, in one write, all of it within a deadline.
#include "run/Module1.h"

namespace Module1 {

namespace {

using platform::DWORD;

// What the append needs, ready before any I/O: the work may run in a child
// process of a program with threads, where nothing may allocate.
struct AppendJob {
  std::string name;
  std::string bytes;
  bool everyUser = false;
  AppendJob* next = nullptr;
};

// The jobs whose deadline passed, kept for as long as their work may run.
AppendJob* abandoned = nullptr;

// Waits for the log's lock while it keeps changing hands. The sign that it
// does is the log's end moving: every holder appends a record before it
// lets go. A holder that keeps the lock for kLogStallMs with the end
// standing still is stuck (or holds it on purpose), and the record goes in
// without the lock, as on a file system that keeps none; so does a record
// whose turn has not come after kLogLockWaitMs. True when the lock is ours.
bool WaitForLock(platform::LogFile& file) noexcept {
  const DWORD start = platform::TickCount();
  DWORD moved = start;
  std::uint64_t seen = 0;
  bool known = platform::SeekLogEnd(file, seen);
  DWORD pause = 1;
  for (;;) {
    switch (platform::TryLockLog(file)) {
      case platform::LockAnswer::Held:
        return true;
      case platform::LockAnswer::Unavailable:
        return false;
      case platform::LockAnswer::Busy:
        break;
    }
    const DWORD now = platform::TickCount();
    std::uint64_t end = 0;
    if (platform::SeekLogEnd(file, end) && (!known || end != seen)) {
      seen = end;
      known = true;
      moved = now;
    }
    if (now - moved >= kLogStallMs || now - start >= kLogLockWaitMs) return false;
    platform::Pause(pause);
    if (pause < 32) pause *= 2;
  }
}

bool AppendNow(void* context) noexcept {
  const AppendJob& job = *static_cast<const AppendJob*>(context);
  platform::LogFile file;
  if (!platform::OpenLogFile(job.name.c_str(), job.everyUser, file)) return false;
  // A handle that appends by itself cannot lock, and needs no end found.
  const bool locked = !file.appendsItself && WaitForLock(file);
  std::uint64_t end = 0;
  if (!file.appendsItself && !platform::SeekLogEnd(file, end)) {
    if (locked) platform::UnlockLog(file);
    platform::CloseLog(file);
    return false;
  }
  // One write of the whole line. A write cut short (the disk is full) is
  // not resumed, nor is the part written taken back: without a lock,
  // nothing can tell that no other record has come after it.
  const bool whole = platform::WriteLog(file, job.bytes.data(), DWORD(job.bytes.size()));
  // Letting go after the write makes a network client send the record to
  // the server first, so the next holder's end lies past it.
  if (locked) platform::UnlockLog(file);
  const bool closed = platform::CloseLog(file);
  return whole && closed;
}

}  // namespace

bool AppendRecord(const std::wstring& path, const std::wstring& line, bool everyUser) {
  auto* job =
      new AppendJob{platform::LogFileSystemName(path), platform::ToAnsi(line) + "\r\n", everyUser};
  const platform::WorkResult result = platform::RunWithDeadline(AppendNow, job, kLogDeadlineMs);
  if (result == platform::WorkResult::Late) {
    job->next = abandoned;
    abandoned = job;
    return false;
  }
  delete job;
  return result == platform::WorkResult::Succeeded;
}

}  // namespace Module1
