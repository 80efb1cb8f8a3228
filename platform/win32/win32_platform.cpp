// The program's home platform: every call is the real Win32 one.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

namespace {

std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
  wchar_t buffer[16] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
  if (n <= 1) return fallback;
  return std::wstring(buffer, static_cast<std::size_t>(n - 1));
}

// Seconds between 1601-01-01 (FILETIME) and 1970-01-01 (Instant).
constexpr long long kEpochDifference = 11644473600LL;

}  // namespace

namespace {

// The command line less the program's own name, quoted or not.
const wchar_t* ArgumentText() {
  static const wchar_t* text = [] {
    const wchar_t* p = GetCommandLineW();
    if (p == nullptr) return L"";
    if (*p == L'"') {
      ++p;
      while (*p != L'\0' && *p != L'"') ++p;
      if (*p == L'"') ++p;
    } else {
      while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
    }
    return p;
  }();
  return text;
}

}  // namespace

bool NextArgumentChar(ArgumentCursor& cursor, wchar_t& c) {
  const wchar_t next = ArgumentText()[cursor.offset];
  if (next == L'\0') return false;
  c = next;
  ++cursor.offset;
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
  std::vector<wchar_t> buffer(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const ::DWORD n = GetEnvironmentVariableW(name.c_str(), buffer.data(), ::DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n);
  }
}

namespace {

// Bytes in the ANSI code page to text; false when they are not valid there.
bool Decode(const char* bytes, int size, std::wstring& out) {
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
  if (n <= 0) return false;
  const std::size_t start = out.size();
  out.resize(start + std::size_t(n));
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, size, &out[start], n);
  return true;
}

std::string EncodeRun(const std::wstring& text);

}  // namespace

std::wstring FromAnsi(const std::string& bytes) {
  std::wstring out;
  if (bytes.empty() || Decode(bytes.data(), int(bytes.size()), out)) return out;
  // Not valid as a whole: character by character (at most four bytes each),
  // a byte that begins no character standing for itself.
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t used = 0;
    for (std::size_t n = 1; n <= 4 && at + n <= bytes.size() && used == 0; ++n) {
      if (Decode(bytes.data() + at, int(n), out)) used = n;
    }
    if (used == 0) {
      out.push_back(wchar_t(kEscapedByte + static_cast<unsigned char>(bytes[at])));
      used = 1;
    }
    at += used;
  }
  return out;
}

std::string ToAnsi(const std::wstring& text) {
  // Escaped bytes go back as the bytes they stand for; the text between
  // them is encoded.
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsEscapedByte(text[i])) continue;
    out += EncodeRun(text.substr(start, i - start));
    if (i < text.size()) out.push_back(char(text[i] - kEscapedByte));
    start = i + 1;
  }
  return out;
}

namespace {

std::string EncodeRun(const std::wstring& text) {
  if (text.empty()) return {};
  ::BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), int(text.size()),
                                    nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) throw Failure("not representable in the ANSI code page");
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), int(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

}  // namespace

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
  SYSTEMTIME u, local;
  if (!FileTimeToSystemTime(&utc, &u) || !SystemTimeToTzSpecificLocalTime(nullptr, &u, &local)) {
    throw Failure("no local time");
  }
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

NumberSeparators UserNumberSeparators() {
  NumberSeparators s;
  s.decimal = LocaleText(LOCALE_SDECIMAL, L".");
  wchar_t grouping[16] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, grouping, 16);
  if (n > 1) s.grouping.assign(grouping, std::size_t(n - 1));
  return s;
}

DateTimeSeparators UserDateTimeSeparators() {
  return {LocaleText(LOCALE_SDATE, L"/"), LocaleText(LOCALE_STIME, L":")};
}

bool ParsePlainNumber(const std::string& plain, double& value) {
  if (plain.empty() || plain.find_first_not_of("0123456789.-e") != std::string::npos) return false;
  // The program never sets a C locale of its own: strtod reads "." as the
  // decimal point. Overflow gives HUGE_VAL, underflow 0.
  char* end = nullptr;
  const double parsed = std::strtod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size()) return false;
  value = parsed;
  return true;
}

std::wstring UpperCase(const std::wstring& text) {
  if (text.empty()) return {};
  std::wstring out = text;
  CharUpperBuffW(out.data(), ::DWORD(out.size()));
  return out;
}

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
  // Each CR is a line break; written as CR LF, every version of the message
  // box (Wine's too) lays the lines out in full.
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    shown += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) shown += L'\n';
  }
  if (MessageBoxW(nullptr, shown.c_str(), caption.c_str(), style | MB_SETFOREGROUND) == 0) {
    throw Failure("message box failed");
  }
}

void AppendRecord(const std::wstring& path, const std::wstring& record) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure("no such path");
  const std::string line = ToAnsi(record) + "\r\n";
  // Appending only: every write lands at the end of the file, whatever other
  // workstations append at the same moment.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw Failure("cannot open the log file");
  // A pipe, a serial port or a console is no log file: nothing goes there.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    throw Failure("the log is not a file");
  }
  ::DWORD written = 0;
  const ::BOOL ok = WriteFile(file, line.data(), ::DWORD(line.size()), &written, nullptr);
  const ::BOOL closed = CloseHandle(file);
  if (!ok || written != line.size() || !closed) throw Failure("cannot write the log file");
}

}  // namespace platform
