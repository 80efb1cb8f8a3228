// The low-space record: its fields, the names it holds, and its date and time.
#include <algorithm>

#include "base/record_format.h"
#include "run/Module1.h"
#include "run/Text.h"

namespace Module1 {

namespace {

// Three numbers of the layout's widths, joined by the separator.
std::wstring Joined(int a, int b, int c, const record_format::DigitLayout& layout,
                    const std::wstring& separator) {
  return Decimal(a, layout.first) + separator + Decimal(b, layout.second) + separator +
         Decimal(c, layout.third);
}

bool IsControl(wchar_t c) {
  return static_cast<std::uint32_t>(c) < 32 || c == 127;
}

// A C1 control (U+0080 to U+009F: CSI, NEL ...), a bidirectional override
// or isolate (U+202A to U+202E, U+2066 to U+2069), which no real user or
// computer name holds and which a terminal would act on or turn around; or
// a character that shows nothing or breaks a line (zero widths and joiners,
// direction marks, U+2028, U+2029, the word joiner and invisible operators,
// the Arabic letter mark, the byte order mark, the soft hyphen), with which
// one name is made to look like another.
bool IsHostileFormat(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return (u >= 0x80 && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
         (u >= 0x200B && u <= 0x200F) || u == 0x2028 || u == 0x2029 ||
         (u >= 0x2060 && u <= 0x2064) || u == 0x061C || u == 0xFEFF || u == 0xAD;
}

// A line break or other control character inside a field would split or
// garble the record in a log that many machines share; the tab stays. A byte
// that was not valid text is written as "?" too, and so are the characters
// IsHostileFormat names.
std::wstring CleanField(const std::wstring& text) {
  std::wstring out = Trim(text);
  for (wchar_t& c : out) {
    if ((IsControl(c) && c != L'\t') || platform::IsEscapedByte(c) || IsHostileFormat(c)) c = L'?';
  }
  return out;
}

// Within the record format's rule, its bytes counted as UTF-8 has them (no
// code page takes more).
bool UsableSeparator(const std::wstring& separator) {
  if (separator.empty()) return false;
  std::size_t bytes = 0;
  for (wchar_t c : separator) {
    if (IsControl(c) || platform::IsEscapedByte(c)) return false;
    if (c < 0x80 && !record_format::SeparatorByteAllowed(char(c))) return false;
    const auto code = static_cast<std::uint32_t>(c);
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : (code >= 0xD800 && code < 0xE000) ? 2 : 3;
  }
  return bytes <= std::size_t(record_format::kLongestSeparator);
}

}  // namespace

platform::DateTimeSeparators RecordSeparators(const platform::DateTimeSeparators& system) {
  return {UsableSeparator(system.date) ? system.date : Widen(record_format::kDefaultDateSeparator),
          UsableSeparator(system.time) ? system.time : Widen(record_format::kDefaultTimeSeparator)};
}

std::wstring DateText(const platform::LocalTime& t, const std::wstring& separator) {
  return Joined(t.month, t.day, t.year, record_format::kDateDigits, separator);
}

std::wstring TimeText(const platform::LocalTime& t, const std::wstring& separator) {
  return Joined(t.hour, t.minute, t.second, record_format::kTimeDigits, separator);
}

std::wstring CurrentUserName() {
  std::string buffer(kBufferSize, ' ');
  platform::DWORD size = kBufferSize;
  if (platform::GetUserNameA(buffer.data(), &size) == 0 || size == 0) return {};
  const std::size_t length = std::min<std::size_t>(size - 1, buffer.size());
  return platform::FromAnsi(buffer.substr(0, length));
}

std::wstring ComputerName() {
  std::string buffer(kBufferSize, '\0');
  platform::DWORD size = kBufferSize;
  platform::GetComputerNameA(buffer.data(), &size);
  return platform::FromAnsi(buffer.substr(0, buffer.find('\0')));
}

LogRecord BuildLogRecord(const std::wstring& RunDateText, const std::wstring& WarningLine,
                         const platform::DateTimeSeparators& separators) {
  std::wstring head = CleanField(RunDateText) + L",";
  head += CleanField(TimeText(platform::ToLocalTime(platform::Clock()), separators.time)) + L",";

  std::wstring user = CurrentUserName();
  if (user.empty()) user = platform::EnvironmentVariable(L"USER");
  if (user.empty()) user = platform::EnvironmentVariable(L"USERNAME");
  head += CleanField(user) + L",";

  const std::wstring computer = CleanField(ComputerName());
  LogRecord record;
  record.line = platform::UpperCase(head + computer + L",") + CleanField(WarningLine);
  record.computer = platform::UpperCase(computer);
  record.user = platform::UpperCase(CleanField(user));
  return record;
}

}  // namespace Module1
