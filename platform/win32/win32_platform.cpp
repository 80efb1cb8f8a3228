// The program's home platform: every call is the real Win32 one, and every
// one that takes or gives text is the ANSI ("A") form, which every Windows
// from 95 on implements (the "W" forms are stubs that fail on 95, 98 and ME).
// Text is converted to and from the ANSI code page at the call.
#include "platform/win32/windows_header.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/window_api.h"

namespace platform {

namespace {

// A locale setting as text; the fallback where there is none. Empty is
// kept as empty when no fallback is given.
std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
  char buffer[16] = {};
  const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  if (n <= 1) return fallback;
  return FromAnsi(std::string(buffer, static_cast<std::size_t>(n - 1)));
}

// Seconds between 1601-01-01 (FILETIME) and 1970-01-01 (Instant).
constexpr long long kEpochDifference = 11644473600LL;

}  // namespace

namespace {

// The command line less the program's own name, quoted or not, as text.
const std::wstring& ArgumentText() {
  static const std::wstring text = [] {
    const char* p = GetCommandLineA();
    if (p == nullptr) return std::wstring();
    // '"', space and tab are never the second byte of a double-byte
    // character, so the name ends where they say.
    if (*p == '"') {
      ++p;
      while (*p != '\0' && *p != '"') ++p;
      if (*p == '"') ++p;
    } else {
      while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    }
    return FromAnsi(p);
  }();
  return text;
}

}  // namespace

bool NextArgumentChar(ArgumentCursor& cursor, wchar_t& c) {
  const std::wstring& text = ArgumentText();
  if (cursor.offset >= text.size()) return false;
  c = text[cursor.offset++];
  return true;
}

UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize) {
  return ::GetWindowsDirectoryA(lpBuffer, uSize);
}

BOOL GetDiskFreeSpaceA(const char* lpRootPathName, DWORD* lpSectorsPerCluster,
                       DWORD* lpBytesPerSector, DWORD* lpNumberOfFreeClusters,
                       DWORD* lpTotalNumberOfClusters) {
  ::DWORD counts[4] = {*lpSectorsPerCluster, *lpBytesPerSector, *lpNumberOfFreeClusters,
                       *lpTotalNumberOfClusters};
  const ::BOOL ok =
      ::GetDiskFreeSpaceA(lpRootPathName, &counts[0], &counts[1], &counts[2], &counts[3]);
  *lpSectorsPerCluster = counts[0];
  *lpBytesPerSector = counts[1];
  *lpNumberOfFreeClusters = counts[2];
  *lpTotalNumberOfClusters = counts[3];
  return ok;
}

BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, std::uint64_t* lpFreeBytesAvailableToCaller,
                         std::uint64_t* lpTotalNumberOfBytes,
                         std::uint64_t* lpTotalNumberOfFreeBytes) {
  // Looked up, not imported: Windows 95 before OSR2 lacks it, and would not
  // load a program that imports it.
  static const auto function = Procedure<decltype(&::GetDiskFreeSpaceExA)>(
      GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA");
  if (function == nullptr) return 0;
  ULARGE_INTEGER available{}, total{}, free{};
  if (!function(lpDirectoryName, &available, &total, &free)) return 0;
  *lpFreeBytesAvailableToCaller = available.QuadPart;
  *lpTotalNumberOfBytes = total.QuadPart;
  *lpTotalNumberOfFreeBytes = free.QuadPart;
  return 1;
}

BOOL GetUserNameA(char* lpBuffer, DWORD* pcbBuffer) {
  // ADVAPI32, loaded for the record that needs the name, not at every start.
  static const auto function =
      Procedure<decltype(&::GetUserNameA)>(LoadLibraryA("advapi32.dll"), "GetUserNameA");
  if (function == nullptr) return 0;
  ::DWORD size = *pcbBuffer;
  const ::BOOL ok = function(lpBuffer, &size);
  *pcbBuffer = size;
  return ok;
}

BOOL GetComputerNameA(char* lpBuffer, DWORD* nSize) {
  ::DWORD size = *nSize;
  const ::BOOL ok = ::GetComputerNameA(lpBuffer, &size);
  *nSize = size;
  return ok;
}

std::wstring EnvironmentVariable(const std::wstring& name) {
  const std::string ansiName = ToAnsi(name);
  std::string buffer(256, '\0');
  for (;;) {
    const ::DWORD n =
        GetEnvironmentVariableA(ansiName.c_str(), buffer.data(), ::DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return FromAnsi(buffer.substr(0, n));
    buffer.resize(n);
  }
}

// Both conversions use flags 0 and no default character: the only form that
// every code page takes, UTF-8 (65001) among them. A byte that is no valid
// character, or a character the code page lacks, comes out as the code
// page's default; where that matters (a path) the caller converts back and
// compares.
std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (n <= 0) throw Failure("not text in the ANSI code page");
  std::wstring out(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), out.data(), n);
  return out;
}

std::string ToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) throw Failure("no text in the ANSI code page");
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

Instant Clock() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<Instant>(ticks / 10000000ULL) - kEpochDifference;
}

LocalTime ToLocalTime(Instant moment) {
  const unsigned long long ticks =
      static_cast<unsigned long long>(moment + kEpochDifference) * 10000000ULL;
  FILETIME utc{static_cast<::DWORD>(ticks & 0xFFFFFFFFu), static_cast<::DWORD>(ticks >> 32)};
  FILETIME localFile;
  SYSTEMTIME local;
  if (!FileTimeToLocalFileTime(&utc, &localFile) || !FileTimeToSystemTime(&localFile, &local)) {
    throw Failure("no local time");
  }
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

NumberSeparators UserNumberSeparators() {
  NumberSeparators s;
  s.decimal = LocaleText(LOCALE_SDECIMAL, L".");
  s.grouping = LocaleText(LOCALE_STHOUSAND, L"");
  return s;
}

DateTimeSeparators UserDateTimeSeparators() {
  return {LocaleText(LOCALE_SDATE, L"/"), LocaleText(LOCALE_STIME, L":")};
}

// Kernel32's LCMapStringA (in every Windows from 95 on), not USER32's
// CharUpperBuffA: a record needs no window library. The user's locale and
// its code page, whole characters of a double-byte page included.
std::wstring UpperCase(const std::wstring& text) {
  const std::string bytes = ToAnsi(text);
  if (bytes.empty()) return {};
  const int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, bytes.data(), int(bytes.size()),
                             nullptr, 0);
  if (n <= 0) throw Failure("no upper case");
  std::string upper(std::size_t(n), '\0');
  LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, bytes.data(), int(bytes.size()), upper.data(),
               n);
  return FromAnsi(upper);
}

// Windows has no journal: a log path of journal: names nothing.
bool SendSystemLogEntry(const std::vector<LogField>&) noexcept {
  return false;
}

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
  // Each CR is a line break; written as CR LF, every version of the message
  // box (Wine's too) lays the lines out in full.
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    shown += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) shown += L'\n';
  }
  if (Win().MessageBoxA(nullptr, ToAnsi(shown).c_str(), ToAnsi(caption).c_str(),
                        style | MB_SETFOREGROUND) == 0) {
    throw Failure("message box failed");
  }
}

bool EndsWithPathSeparator(const std::wstring& path) {
  return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

namespace {

// Windows 95, 98 and ME set the high bit of GetVersion's result.
bool IsWindows9x() {
  return (GetVersion() & 0x80000000u) != 0;
}

HANDLE HandleOf(const LogFile& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

}  // namespace

bool PathsIgnoreCase() noexcept {
  return true;
}

// Every log is appended under the deadline: a thread costs little, and the
// redirector can keep any path's call waiting (a drive letter may be mapped).
LogName LogFileSystemName(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  // A path with a character the code page lacks would name another file.
  LogName log;
  log.name = ToAnsi(path);
  if (FromAnsi(log.name) != path) throw Failure("the path has no name in the ANSI code page");
  return log;
}

bool OpenLogFile(const LogName& log, bool everyUser, LogFile& file) noexcept {
  const char* name = log.name.c_str();
  // A computer's own log in a shared folder takes the folder's inherited
  // permissions (the README's recipe), so nothing differs for it here.
  (void)everyUser;
  const ::DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool appendsItself = false;
  if (IsWindows9x()) {
    // A handle that can lock and write where it is told: on Windows 95, 98
    // and ME only GENERIC_WRITE means that (their CreateFile knows no finer
    // rights), and they have no links to follow.
    handle = CreateFileA(name, GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  } else {
    // A planted link (a symbolic link or junction: a reparse point) is
    // opened itself, not followed, and refused below. Where the file's
    // permissions grant nothing but appending (the append-only recipe), NT
    // opens it with append-data access alone: such a handle cannot lock,
    // and NTFS and Windows file servers write all it writes at the end
    // themselves.
    // (Windows 2000 brought reparse points and the flag; NT 4 is not asked.)
    const bool links = (GetVersion() & 0xFFu) >= 5;
    const ::DWORD flags = FILE_ATTRIBUTE_NORMAL | (links ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    handle = CreateFileA(name, FILE_WRITE_DATA | FILE_APPEND_DATA | SYNCHRONIZE, share, nullptr,
                         OPEN_ALWAYS, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
      appendsItself = true;
      handle = CreateFileA(name, FILE_APPEND_DATA | SYNCHRONIZE, share, nullptr, OPEN_ALWAYS, flags,
                           nullptr);
    }
  }
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A pipe, a serial port or a console is no log file, nor is a link.
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isLink = GetFileInformationByHandle(handle, &info) &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (GetFileType(handle) != FILE_TYPE_DISK || isLink) {
    CloseHandle(handle);
    return false;
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  file.appendsItself = appendsItself;
  return true;
}

// LockFile does not wait (LockFileEx, which can, is a stub on 95, 98 and
// ME); the logic asks again as it sees fit.
LockAnswer TryLockLog(LogFile& file, DWORD offset) noexcept {
  if (LockFile(HandleOf(file), offset, 0, 1, 0)) return LockAnswer::Held;
  // ERROR_LOCK_VIOLATION: another handle holds it; ERROR_NOT_SUPPORTED or
  // ERROR_INVALID_FUNCTION: a file system that keeps no locks.
  return GetLastError() == ERROR_LOCK_VIOLATION ? LockAnswer::Busy : LockAnswer::Unavailable;
}

void UnlockLog(LogFile& file, DWORD offset) noexcept {
  UnlockFile(HandleOf(file), offset, 0, 1, 0);
}

// Windows can only tell by taking the lock, which is let go at once. NT
// takes a shared one, which the other processes that look at the same
// moment do not see as a holder; on 95, 98 and ME (whose LockFileEx is a
// stub) an exclusive one, and such a look can take another's for a holder.
bool LogByteTaken(LogFile& file, DWORD offset) noexcept {
  BOOL held;
  if (IsWindows9x()) {
    held = LockFile(HandleOf(file), offset, 0, 1, 0);
  } else {
    OVERLAPPED at{};
    at.Offset = offset;
    held = LockFileEx(HandleOf(file), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
  }
  if (held) {
    UnlockFile(HandleOf(file), offset, 0, 1, 0);
    return false;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION;
}

// The redirector asks the server for the size at a seek to the end, whatever
// it cached before.
bool SeekLogEnd(LogFile& file, std::uint64_t& end) noexcept {
  LONG high = 0;
  SetLastError(NO_ERROR);
  const ::DWORD low = SetFilePointer(HandleOf(file), 0, &high, FILE_END);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  end = (std::uint64_t(::DWORD(high)) << 32) | low;
  return true;
}

bool WriteLog(LogFile& file, const char* data, DWORD size) noexcept {
  ::DWORD written = 0;
  return WriteFile(HandleOf(file), data, size, &written, nullptr) && written == size;
}

bool CloseLog(LogFile& file) noexcept {
  const HANDLE handle = HandleOf(file);
  file.handle = -1;
  return CloseHandle(handle) != 0;
}

DWORD TickCount() noexcept {
  return GetTickCount();
}

void Pause(DWORD milliseconds) noexcept {
  Sleep(milliseconds);
}

namespace {

struct Worker {
  Work work;
  void* context;
  bool result;
};

::DWORD WINAPI RunWorker(void* parameter) {
  Worker& worker = *static_cast<Worker*>(parameter);
  worker.result = worker.work(worker.context);
  return 0;
}

}  // namespace

// A thread, waited for at most the given time. Past it the thread is left
// where it is (in the redirector, as a rule, which gives up on a server by
// its own timeouts) and ends with the process; its Worker is never freed.
WorkResult RunWithDeadline(Work work, void* context, DWORD milliseconds) noexcept {
  Worker* worker = new (std::nothrow) Worker{work, context, false};
  if (worker == nullptr) return WorkResult::NotStarted;
  ::DWORD id = 0;  // Windows 95 requires somewhere to write it
  const HANDLE thread = CreateThread(nullptr, 0, RunWorker, worker, 0, &id);
  if (thread == nullptr) {
    delete worker;
    return WorkResult::NotStarted;
  }
  const ::DWORD waited = WaitForSingleObject(thread, milliseconds);
  CloseHandle(thread);
  if (waited != WAIT_OBJECT_0) return WorkResult::Late;
  const bool result = worker->result;
  delete worker;
  return result ? WorkResult::Succeeded : WorkResult::Failed;
}

}  // namespace platform
