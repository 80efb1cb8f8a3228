// A scriptable platform for the unit tests: the test sets what the system
// reports and reads back what the program showed and wrote.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

struct Volume {
  platform::DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
};

struct Box {
  std::wstring text, caption;
  platform::UINT style;
};

struct Append {
  std::wstring path, record;
};

// What the log's turn answers, and the log's end as the server has it
// (another holder's records land while the turn is theirs); whether the
// turn's holder took it at that end (it holds the end's ticket); what the
// fallback's lock answers; whether someone holds the whole file (every
// byte but those this run holds).
struct LockStep {
  platform::LockAnswer answer;
  std::uint64_t end = 0;
  bool holderAtEnd = false;
  platform::LockAnswer fallback = platform::LockAnswer::Held;
  bool wholeFile = false;
};

// The log file as the fake's file server plays it.
struct Log {
  bool opens = true;
  bool appendsItself = false;   // an append-data-only handle
  bool mayHang = true;          // on a file system whose calls may never end
  unsigned ticketBusyAsks = 0;  // a ticket is busy for this many asks (waiters' looks)
  // The lock's answer and the log's end at a moment of the fake's clock.
  std::function<LockStep(platform::DWORD ticks)> lock = [](platform::DWORD) {
    return LockStep{platform::LockAnswer::Held, 0};
  };
  bool seekFails = false, writeFails = false, closeFails = false;
  platform::DWORD openTakesMs = 0;  // a server that is slow to answer
  // What happened: the turns asked for, the bytes this run holds, which
  // lock the write was under ("turn", "fallback" or ""), and the ticket it
  // held then.
  std::size_t lockAsks = 0;
  std::map<platform::DWORD, bool> held;
  std::string wroteUnder;
  std::optional<platform::DWORD> ticketAtWrite;
  bool writeByteAtWrite = false;  // the write's lock held by the write
  bool everyUser = false;
};

// The four separators the fake's user has set.
struct Separators {
  std::wstring date, time, decimal, grouping;
};

struct State {
  // What the system reports.
  std::wstring argumentText;
  std::optional<std::string> windowsDirectory = "C:\\WINDOWS";  // nullopt: the call fails
  std::map<std::string, Volume> volumes;                        // by root path; others fail
  // GetDiskFreeSpaceExA's figures (available, total) by root path; the call
  // fails for others, as where the system lacks it.
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> exactBytes;
  std::optional<std::string> userName;      // nullopt: GetUserNameA fails
  std::optional<std::string> computerName;  // nullopt: GetComputerNameA fails
  std::map<std::wstring, std::wstring> environment;
  Separators separators{L"/", L":", L".", L","};
  std::vector<platform::LocalTime> clock{
      {2026, 12, 18, 9, 5, 7}};  // Clock() walks it, the last repeats
  bool boxFails = false;
  bool formFails = false;
  bool appendFails = false;      // the log cannot be opened
  bool pathsIgnoreCase = false;  // Windows' paths
  bool noChildren = false;       // the system starts no child process or thread
  Log log;
  platform::DWORD ticks = 0;           // the fake's monotonic clock: Pause moves it
  std::function<void()> whileBoxOpen;  // runs as the box is shown
  // Runs as the form is shown, with what the window shows and its input.
  std::function<void(const platform::ShownForm&, platform::FormEvents&)> whileFormOpen;
  // A text's width in pixels at a resolution: by default 6 pixels a
  // character at 96 dpi, in proportion at others.
  std::function<int(const platform::Font&, const std::wstring&, int dpi)> textWidth;

  // What the program did, in order: "now", "disk C:\", "box", "form",
  // "deadline" (the append run under it), "append" (the log opened), "lock",
  // "seek", "write", "unlock", "close",
  // "number separators", "date separators".
  std::vector<std::string> calls;
  std::vector<Box> boxes;
  std::vector<Append> appends;
  std::vector<std::vector<platform::LogField>> systemLog;  // entries the system's log took
  bool systemLogTakes = true;
  int formsShown = 0;
  std::size_t clockReads = 0;
  std::size_t argumentCharsRead = 0;
};

State& S();
void Reset();

// A volume of the given total and free bytes, in 512-byte sectors of one cluster each.
Volume VolumeOfBytes(double totalBytes, double freeBytes);

}  // namespace fake
