// How a record is appended to a log that many workstations share: in its
// turn where the file system keeps locks, at the end the server reports, in
// one write, all of it within a deadline.
#include "run/Module1.h"

namespace Module1 {

namespace {

using platform::DWORD;

// What the append needs, ready before any I/O: the work may run in a child
// process of a program with threads, where nothing may allocate.
struct AppendJob {
  platform::LogName name;
  std::string bytes;
  bool everyUser = false;
  AppendJob* next = nullptr;
};

// The jobs whose deadline passed, kept for as long as their work may run.
AppendJob* abandoned = nullptr;

// Which lock a record is appended under.
enum class Hold { Turn, Fallback, None };

// Whether someone holds far more than a run does (the whole file): the
// sentinel is taken, and still taken a moment later (where a look at a byte
// takes it for a moment, two runs that look at once see each other once).
bool WholeFileHeld(platform::LogFile& file) noexcept {
  if (!platform::LogByteTaken(file, kLogSentinelByte)) return false;
  platform::Pause(1);
  return platform::LogByteTaken(file, kLogSentinelByte);
}

// Whether the turn was taken afresh at this end: its holder holds the end's
// ticket. Where someone holds the whole file, a ticket tells nothing.
bool NewHolderAt(platform::LogFile& file, std::uint64_t end) noexcept {
  return platform::LogByteTaken(file, LogTicketByte(end)) && !WholeFileHeld(file);
}

// Asks for the lock of one byte at growing intervals (1 to 32 ms) while
// the queue for it moves: a new end of the log that `moved` takes for the
// queue's. Busy once the queue has stood still for `stall`, or the turn's
// whole wait from `start` has passed.
template <typename Moved>
platform::LockAnswer WaitForByte(platform::LogFile& file, DWORD byte, DWORD start, DWORD stall,
                                 Moved moved) noexcept {
  DWORD changed = platform::TickCount();
  std::uint64_t seen = 0;
  bool known = platform::SeekLogEnd(file, seen);
  DWORD pause = 1;
  for (;;) {
    const platform::LockAnswer answer = platform::TryLockLog(file, byte);
    if (answer != platform::LockAnswer::Busy) return answer;
    const DWORD now = platform::TickCount();
    std::uint64_t end = 0;
    if (platform::SeekLogEnd(file, end) && (!known || end != seen) && moved(end)) {
      seen = end;
      known = true;
      changed = now;
    }
    if (now - changed >= stall || now - start >= kLogLockWaitMs) return answer;
    platform::Pause(pause);
    if (pause < 32) pause *= 2;
  }
}

// The write's lock: every record is written under it, in its turn or by a
// run that gave the turn up, so that no two writes meet where the file
// system passes locks on, however a waiter judged the turn. Waited for
// while the log's end moves (only writes move it), kLogFallbackStallMs
// standing still at most and within the turn's whole wait.
bool WaitForWrite(platform::LogFile& file, DWORD start) noexcept {
  const auto anyEnd = [](std::uint64_t) { return true; };
  return WaitForByte(file, kLogWriteByte, start, kLogFallbackStallMs, anyEnd) ==
         platform::LockAnswer::Held;
}

// Waits for the turn while it keeps changing hands. The sign that it does
// is a new holder at a new end: every holder appends a record before it
// lets go, and holds the ticket of the end it found meanwhile. The end
// moving by itself is no sign: runs that gave up on a stuck holder move it
// too. A holder that keeps the turn for kLogStallMs with no new holder
// after it is stuck (or holds it on purpose); so is one whose queue has not
// brought the turn here after kLogLockWaitMs. Then the record goes in
// under the write's lock alone; or, where that cannot be had either (one
// process holds the whole file), without a lock, as on a file system that
// keeps none.
Hold WaitForTurn(platform::LogFile& file, DWORD start) noexcept {
  const auto newHolder = [&file](std::uint64_t end) { return NewHolderAt(file, end); };
  switch (WaitForByte(file, kLogTurnByte, start, kLogStallMs, newHolder)) {
    case platform::LockAnswer::Held:
      return Hold::Turn;
    case platform::LockAnswer::Unavailable:
      return Hold::None;
    case platform::LockAnswer::Busy:
      break;
  }
  if (WholeFileHeld(file)) return Hold::None;
  return WaitForWrite(file, start) ? Hold::Fallback : Hold::None;
}

// The turn's holder: its ticket, at the end it finds now, asked for again
// each millisecond for a while where waiters take it for a moment to see
// whether it is held (Windows can tell no other way) and a storm's many
// looks stand in the way; without it the waiters take the turn for stuck.
bool TakeTicket(platform::LogFile& file, std::uint64_t& at) noexcept {
  if (!platform::SeekLogEnd(file, at)) return false;
  for (DWORD attempt = 0; attempt < kLogTicketTries; ++attempt) {
    if (attempt > 0) platform::Pause(1);
    const platform::LockAnswer answer = platform::TryLockLog(file, LogTicketByte(at));
    if (answer != platform::LockAnswer::Busy) return answer == platform::LockAnswer::Held;
  }
  return false;
}

bool AppendNow(void* context) noexcept {
  const AppendJob& job = *static_cast<const AppendJob*>(context);
  platform::LogFile file;
  if (!platform::OpenLogFile(job.name, job.everyUser, file)) return false;
  const DWORD start = platform::TickCount();
  // A handle that appends by itself cannot lock, and needs no end found.
  const Hold hold = file.appendsItself ? Hold::None : WaitForTurn(file, start);
  std::uint64_t ticketAt = 0;
  const bool ticket = hold == Hold::Turn && TakeTicket(file, ticketAt);
  const bool writing = hold == Hold::Fallback || (hold == Hold::Turn && WaitForWrite(file, start));
  const auto letGo = [&] {
    if (ticket) platform::UnlockLog(file, LogTicketByte(ticketAt));
    if (writing) platform::UnlockLog(file, kLogWriteByte);
    if (hold == Hold::Turn) platform::UnlockLog(file, kLogTurnByte);
  };
  std::uint64_t end = 0;
  if (!file.appendsItself && !platform::SeekLogEnd(file, end)) {
    letGo();
    platform::CloseLog(file);
    return false;
  }
  // One write of the whole line. A write cut short (the disk is full) is
  // not resumed, nor is the part written taken back: without a lock,
  // nothing can tell that no other record has come after it.
  const bool whole = platform::WriteLog(file, job.bytes.data(), DWORD(job.bytes.size()));
  // Letting go after the write makes a network client send the record to
  // the server first, so the next holder's end lies past it.
  letGo();
  const bool closed = platform::CloseLog(file);
  return whole && closed;
}

}  // namespace

bool AppendRecord(const std::wstring& path, const std::wstring& line, bool everyUser) {
  auto* job =
      new AppendJob{platform::LogFileSystemName(path), platform::ToAnsi(line) + "\r\n", everyUser};
  // On a local disk every call ends: the append runs here, as it is. Where
  // no child or thread can be had (a process limit), too: the record is
  // worth more than the deadline then.
  const platform::WorkResult result =
      job->name.mayHang ? platform::RunWithDeadline(AppendNow, job, kLogDeadlineMs)
                        : platform::WorkResult::NotStarted;
  if (result == platform::WorkResult::NotStarted) {
    const bool done = AppendNow(job);
    delete job;
    return done;
  }
  if (result == platform::WorkResult::Late) {
    job->next = abandoned;
    abandoned = job;
    return false;
  }
  delete job;
  return result == platform::WorkResult::Succeeded;
}

}  // namespace Module1
