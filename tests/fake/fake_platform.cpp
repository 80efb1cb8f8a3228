#include "tests/fake/fake_platform.h"

#include "run/Module1.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fake {

State& S() {
  static State state;
  return state;
}

void Reset() {
  S() = State();
}

Volume VolumeOfBytes(double totalBytes, double freeBytes) {
  return {1, 512, platform::DWORD(std::llround(freeBytes / 512)),
          platform::DWORD(std::llround(totalBytes / 512))};
}

}  // namespace fake

namespace platform {

using fake::S;

bool NextArgumentChar(ArgumentCursor& cursor, wchar_t& c) {
  if (cursor.offset >= S().argumentText.size()) return false;
  c = S().argumentText[cursor.offset++];
  ++S().argumentCharsRead;
  return true;
}

UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize) {
  if (!S().windowsDirectory) return 0;
  const std::string& dir = *S().windowsDirectory;
  if (dir.size() + 1 > uSize) return UINT(dir.size() + 1);
  std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
  return UINT(dir.size());
}

BOOL GetDiskFreeSpaceA(const char* lpRootPathName, DWORD* lpSectorsPerCluster,
                       DWORD* lpBytesPerSector, DWORD* lpNumberOfFreeClusters,
                       DWORD* lpTotalNumberOfClusters) {
  S().calls.push_back(std::string("disk ") + lpRootPathName);
  const auto it = S().volumes.find(lpRootPathName);
  if (it == S().volumes.end()) return 0;
  *lpSectorsPerCluster = it->second.sectorsPerCluster;
  *lpBytesPerSector = it->second.bytesPerSector;
  *lpNumberOfFreeClusters = it->second.freeClusters;
  *lpTotalNumberOfClusters = it->second.totalClusters;
  return 1;
}

BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, std::uint64_t* lpFreeBytesAvailableToCaller,
                         std::uint64_t* lpTotalNumberOfBytes,
                         std::uint64_t* lpTotalNumberOfFreeBytes) {
  S().calls.push_back(std::string("bytes ") + lpDirectoryName);
  const auto it = S().exactBytes.find(lpDirectoryName);
  if (it == S().exactBytes.end()) return 0;
  *lpFreeBytesAvailableToCaller = it->second.first;
  *lpTotalNumberOfBytes = it->second.second;
  *lpTotalNumberOfFreeBytes = it->second.first;
  return 1;
}

BOOL GetUserNameA(char* lpBuffer, DWORD* pcbBuffer) {
  if (!S().userName) return 0;
  const std::string& name = *S().userName;
  if (name.size() + 1 > *pcbBuffer) return 0;
  std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *pcbBuffer = DWORD(name.size() + 1);
  return 1;
}

BOOL GetComputerNameA(char* lpBuffer, DWORD* nSize) {
  if (!S().computerName) return 0;
  const std::string& name = *S().computerName;
  if (name.size() + 1 > *nSize) return 0;
  std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *nSize = DWORD(name.size());
  return 1;
}

std::wstring EnvironmentVariable(const std::wstring& name) {
  const auto it = S().environment.find(name);
  return it == S().environment.end() ? std::wstring() : it->second;
}

// The fake's code page is Latin-1, where every byte is a character.
std::wstring FromAnsi(const std::string& bytes) {
  std::wstring out;
  for (const char c : bytes) out.push_back(wchar_t(static_cast<unsigned char>(c)));
  return out;
}

std::string ToAnsi(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (IsEscapedByte(c)) {
      out.push_back(char(c - kEscapedByte));
    } else if (static_cast<std::uint32_t>(c) > 255) {
      throw Failure("not in Latin-1");
    } else {
      out.push_back(char(c));
    }
  }
  return out;
}

// The fake's moments are the positions in its scripted clock.
Instant Clock() {
  S().calls.push_back("now");
  return Instant(std::min(S().clockReads++, S().clock.size() - 1));
}

LocalTime ToLocalTime(Instant moment) {
  return S().clock.at(std::size_t(moment));
}

NumberSeparators UserNumberSeparators() {
  S().calls.push_back("number separators");
  return {S().separators.decimal, S().separators.grouping};
}

DateTimeSeparators UserDateTimeSeparators() {
  S().calls.push_back("date separators");
  return {S().separators.date, S().separators.time};
}

std::wstring UpperCase(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = wchar_t(c - 32);
  }
  return out;
}

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
  S().calls.push_back("box");
  if (S().boxFails) throw Failure("no display");
  S().boxes.push_back({text, caption, style});
  if (S().whileBoxOpen) S().whileBoxOpen();
}

bool SendSystemLogEntry(const std::vector<LogField>& fields) noexcept {
  S().calls.push_back("system log");
  if (!S().systemLogTakes) return false;
  S().systemLog.push_back(fields);
  return true;
}

bool EndsWithPathSeparator(const std::wstring& path) {
  return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

namespace {
std::wstring logPath;  // the last log path named, as the logic gave it
}

bool PathsIgnoreCase() noexcept {
  return S().pathsIgnoreCase;
}

LogName LogFileSystemName(const std::wstring& path) {
  if (path.empty()) throw Failure("no such path");
  logPath = path;
  return {ToAnsi(path), S().log.mayHang};
}

bool OpenLogFile(const LogName& log, bool everyUser, LogFile& file) noexcept {
  const std::string& name = log.name;
  S().calls.push_back("append");
  S().ticks += S().log.openTakesMs;
  if (S().appendFails || !S().log.opens) return false;
  if (ToAnsi(logPath) != name) return false;
  S().log.everyUser = everyUser;
  file.handle = 1;
  file.appendsItself = S().log.appendsItself;
  return true;
}

namespace {
fake::LockStep CurrentStep() {
  return S().log.lock(S().ticks);
}
}  // namespace

LockAnswer TryLockLog(LogFile&, DWORD offset) noexcept {
  const fake::LockStep step = CurrentStep();
  LockAnswer answer;
  if (offset == Module1::kLogTurnByte) {
    S().calls.push_back("lock");
    ++S().log.lockAsks;
    answer = step.answer;
  } else if (offset == Module1::kLogWriteByte) {
    S().calls.push_back("lock fallback");
    answer = step.fallback;
  } else {
    S().calls.push_back("lock ticket");
    answer = step.answer == LockAnswer::Unavailable ? LockAnswer::Unavailable
             : step.wholeFile                       ? LockAnswer::Busy
                                                    : LockAnswer::Held;
    if (answer == LockAnswer::Held && S().log.ticketBusyAsks > 0) {
      --S().log.ticketBusyAsks;
      answer = LockAnswer::Busy;
    }
  }
  if (answer == LockAnswer::Held) S().log.held[offset] = true;
  return answer;
}

void UnlockLog(LogFile&, DWORD offset) noexcept {
  S().calls.push_back(offset == Module1::kLogTurnByte    ? "unlock"
                      : offset == Module1::kLogWriteByte ? "unlock fallback"
                                                         : "unlock ticket");
  S().log.held.erase(offset);
}

// The sentinel is held with the whole file; a ticket by the turn's holder
// when it took the turn at the present end, or with the whole file.
bool LogByteTaken(LogFile&, DWORD offset) noexcept {
  const fake::LockStep step = CurrentStep();
  if (S().log.held.count(offset) != 0) return false;  // this run's own
  if (step.wholeFile) return true;
  return offset == Module1::LogTicketByte(step.end) && step.holderAtEnd;
}

bool SeekLogEnd(LogFile&, std::uint64_t& end) noexcept {
  S().calls.push_back("seek");
  if (S().log.seekFails) return false;
  end = CurrentStep().end;
  return true;
}

bool WriteLog(LogFile&, const char* data, DWORD size) noexcept {
  S().calls.push_back("write");
  if (S().log.writeFails) return false;
  std::string bytes(data, size);
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") return false;
  bytes.resize(bytes.size() - 2);
  S().appends.push_back({logPath, FromAnsi(bytes)});
  const auto& held = S().log.held;
  S().log.wroteUnder = held.count(Module1::kLogTurnByte)    ? "turn"
                       : held.count(Module1::kLogWriteByte) ? "fallback"
                                                            : "";
  S().log.writeByteAtWrite = held.count(Module1::kLogWriteByte) != 0;
  S().log.ticketAtWrite.reset();
  for (const auto& [byte, _] : held) {
    if (byte >= Module1::kLogTicketFirstByte &&
        byte < Module1::kLogTicketFirstByte + Module1::kLogTickets) {
      S().log.ticketAtWrite = byte;
    }
  }
  return true;
}

bool CloseLog(LogFile& file) noexcept {
  S().calls.push_back("close");
  file.handle = -1;
  return !S().log.closeFails;
}

DWORD TickCount() noexcept {
  return S().ticks;
}

void Pause(DWORD milliseconds) noexcept {
  S().ticks += milliseconds;
}

// The work runs to its end; when it took longer than the time given, the
// caller has gone on without it.
WorkResult RunWithDeadline(Work work, void* context, DWORD milliseconds) noexcept {
  S().calls.push_back("deadline");
  if (S().noChildren) return WorkResult::NotStarted;
  const DWORD start = S().ticks;
  const bool ok = work(context);
  if (S().ticks - start > milliseconds) return WorkResult::Late;
  return ok ? WorkResult::Succeeded : WorkResult::Failed;
}

int TextWidth(const Font& font, const std::wstring& text, int dpi) {
  if (S().textWidth) return S().textWidth(font, text, dpi);
  return int(text.size()) * 6 * dpi / 96;
}

void ShowFormModal(const ShownForm& form, FormEvents& events) {
  S().calls.push_back("form");
  if (S().formFails) throw Failure("no display");
  ++S().formsShown;
  if (S().whileFormOpen) S().whileFormOpen(form, events);
}

}  // namespace platform
