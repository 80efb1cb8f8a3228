// The program's home platform: every call is the real Win32 one, and every
// one that takes or gives text is the ANSI ("A") form, which every Windows
// from 95 on implements (the "W" forms are stubs that fail on 95, 98 and ME).
// Text is converted to and from the ANSI code page at the call.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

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
  using Function = ::BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  static const Function function = [] {
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 == nullptr
               ? Function(nullptr)
               : reinterpret_cast<Function>(
                     reinterpret_cast<void*>(GetProcAddress(kernel32, "GetDiskFreeSpaceExA")));
  }();
  if (function == nullptr) return 0;
  ULARGE_INTEGER available{}, total{}, free{};
  if (!function(lpDirectoryName, &available, &total, &free)) return 0;
  *lpFreeBytesAvailableToCaller = available.QuadPart;
  *lpTotalNumberOfBytes = total.QuadPart;
  *lpTotalNumberOfFreeBytes = free.QuadPart;
  return 1;
}

BOOL GetUserNameA(char* lpBuffer, DWORD* pcbBuffer) {
  ::DWORD size = *pcbBuffer;
  const ::BOOL ok = ::GetUserNameA(lpBuffer, &size);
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


std::wstring UpperCase(const std::wstring& text) {
  std::string bytes = ToAnsi(text);
  if (bytes.empty()) return {};
  CharUpperBuffA(bytes.data(), ::DWORD(bytes.size()));
  return FromAnsi(bytes);
}

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
  // Each CR is a line break; written as CR LF, every version of the message
  // box (Wine's too) lays the lines out in full.
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    shown += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) shown += L'\n';
  }
  if (MessageBoxA(nullptr, ToAnsi(shown).c_str(), ToAnsi(caption).c_str(),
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

// The errors of a file system that keeps no byte-range locks.
bool RefusesLocks(::DWORD error) {
  return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

enum class Lock { Held, Refused, NotHeld };

// LockFile does not wait (LockFileEx, which can, is a stub on 95, 98 and
// ME), so a lock another workstation holds is asked for again, at growing
// intervals, until kLogLockWaitMs have passed.
Lock TakeLock(HANDLE handle) {
  const ::DWORD start = GetTickCount();
  ::DWORD pause = 1;
  for (;;) {
    if (LockFile(handle, kLogLockOffset, 0, kLogLockLength, 0)) return Lock::Held;
    const ::DWORD error = GetLastError();
    if (RefusesLocks(error)) return Lock::Refused;
    if (error != ERROR_LOCK_VIOLATION) return Lock::NotHeld;
    const ::DWORD waited = GetTickCount() - start;
    if (waited >= kLogLockWaitMs) return Lock::NotHeld;
    Sleep(pause < kLogLockWaitMs - waited ? pause : kLogLockWaitMs - waited);
    if (pause < 32) pause *= 2;
  }
}

}  // namespace

void AppendRecord(const std::wstring& path, const std::wstring& record) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  // A path with a character the code page lacks would name another file.
  const std::string file = ToAnsi(path);
  if (FromAnsi(file) != path) throw Failure("the path has no name in the ANSI code page");
  const std::string line = ToAnsi(record) + "\r\n";
  const ::DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // A handle that can lock and write where it is told: on Windows 95, 98
  // and ME only GENERIC_WRITE means that (their CreateFile knows no finer
  // rights). Where the file's permissions grant nothing but appending (the
  // append-only recipe), NT opens it with append-data access alone: such a
  // handle cannot lock, and NTFS and Windows file servers write all it
  // writes at the end themselves.
  bool appendOnly = false;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (IsWindows9x()) {
    handle = CreateFileA(file.c_str(), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    handle = CreateFileA(file.c_str(), FILE_WRITE_DATA | FILE_APPEND_DATA | SYNCHRONIZE, share,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
      appendOnly = true;
      handle = CreateFileA(file.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
  }
  if (handle == INVALID_HANDLE_VALUE) throw Failure("cannot open the log file");
  // A pipe, a serial port or a console is no log file: nothing goes there.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw Failure("the log is not a file");
  }
  const Lock lock = appendOnly ? Lock::Refused : TakeLock(handle);
  if (lock == Lock::NotHeld) {  // another workstation's record may be on its way
    CloseHandle(handle);
    throw Failure("the log stays locked");
  }
  if (!appendOnly) {
    // The end as the server has it now: the redirector asks for the size
    // under the lock, whatever it cached before.
    LONG high = 0;
    const ::DWORD low = SetFilePointer(handle, 0, &high, FILE_END);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
      if (lock == Lock::Held) UnlockFile(handle, kLogLockOffset, 0, kLogLockLength, 0);
      CloseHandle(handle);
      throw Failure("the log's end is unknown");
    }
  }
  ::DWORD written = 0;
  const ::BOOL ok = WriteFile(handle, line.data(), ::DWORD(line.size()), &written, nullptr);
  if (lock == Lock::Held) UnlockFile(handle, kLogLockOffset, 0, kLogLockLength, 0);
  const ::BOOL closed = CloseHandle(handle);
  if (!ok || written != line.size() || !closed) throw Failure("cannot write the log file");
}

}  // namespace platform
