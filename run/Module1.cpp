#include "run/Module1.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "about/frmSplash.h"
#include "run/RecordFormat.h"

namespace Module1 {

std::int16_t ArgCount = 0;

namespace {

constexpr int kBufferSize = 255;

bool IsSeparator(wchar_t c) {
  return c == L' ' || c == L'\t';
}

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

bool StartsWithAt(const std::wstring& text, std::size_t pos, const std::wstring& part) {
  return !part.empty() && text.compare(pos, part.size(), part) == 0;
}

// A number in plain decimal, at least `width` digits (zeros in front), with
// a minus sign when negative; no grouping, whatever the locale.
std::wstring Decimal(long long value, int width = 1) {
  const bool negative = value < 0;
  unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::wstring digits;
  do {
    digits.insert(digits.begin(), wchar_t(L'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (digits.size() < std::size_t(width)) digits.insert(0, std::size_t(width) - digits.size(), L'0');
  return negative ? L"-" + digits : digits;
}

// ASCII text as the program's text.
std::wstring Widen(const char* ascii) {
  std::wstring out;
  while (*ascii != '\0') out.push_back(wchar_t(*ascii++));
  return out;
}

std::wstring TwoDigits(int value) {
  return Decimal(value, 2);
}

std::wstring FourDigits(int value) {
  return Decimal(value, 4);
}

bool IsControl(wchar_t c) {
  return static_cast<std::uint32_t>(c) < 32 || c == 127;
}

// A line break or other control character inside a field would split or
// garble the record in a log that many machines share; the tab stays. A byte
// that was not valid text is written as "?" too.
std::wstring CleanField(const std::wstring& text) {
  std::wstring out = Trim(text);
  for (wchar_t& c : out) {
    if ((IsControl(c) && c != L'\t') || platform::IsEscapedByte(c)) c = L'?';
  }
  return out;
}

bool IsPlainDigits(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool UsableSeparator(const std::wstring& separator) {
  if (separator.empty()) return false;
  for (wchar_t c : separator) {
    if (c == L',' || IsControl(c) || platform::IsEscapedByte(c)) return false;
  }
  return true;
}

// The walk over the argument text, from any source of characters: next(c)
// gives the next one, false at the end. Nothing after the point where the
// walk stops is read.
template <typename Next>
ArgList SplitWalk(Next next, std::int16_t maxArgs, std::int16_t& count) {
  if (maxArgs < 0) maxArgs = 0;
  ArgList args(static_cast<std::size_t>(maxArgs) + 1);
  count = 0;
  bool inside = false;
  wchar_t c = 0;
  while (next(c)) {
    if (IsSeparator(c)) {
      inside = false;
      continue;
    }
    if (!inside) {
      if (count == maxArgs) break;
      ++count;
      inside = true;
    }
    args[static_cast<std::size_t>(count)].push_back(c);
  }
  args.resize(static_cast<std::size_t>(count) + 1);
  return args;
}

}  // namespace

std::wstring Trim(const std::wstring& text) {
  const auto first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  const auto last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}

ArgList SplitArgumentText(const std::wstring& text, std::int16_t maxArgs, std::int16_t& count) {
  std::size_t at = 0;
  return SplitWalk(
      [&](wchar_t& c) {
        if (at == text.size()) return false;
        c = text[at++];
        return true;
      },
      maxArgs, count);
}

ArgList SplitArguments(std::int16_t maxArgs) {
  std::int16_t count = 0;
  platform::ArgumentCursor cursor;
  ArgList args = SplitWalk([&](wchar_t& c) { return platform::NextArgumentChar(cursor, c); },
                           maxArgs, count);
  if (count != 0) ArgCount = count;
  return args;
}

std::wstring WindowsDirectory() {
  try {
    std::string buffer(kBufferSize, ' ');
    platform::GetWindowsDirectoryA(buffer.data(), kBufferSize);
    std::string path(buffer.size(), ' ');
    path.erase(std::remove_copy(buffer.begin(), buffer.end(), path.begin(), '\0'), path.end());
    return Trim(platform::FromAnsi(path));
  } catch (...) {
    return {};
  }
}

std::int32_t DiskFigure(std::wstring Drive, const std::int16_t& Selector) {
  try {
    const std::string root = platform::ToAnsi(Drive + L":\\");
    platform::DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    platform::GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                &totalClusters);
    // The counts are unsigned: a volume of 2^31 clusters or more is not negative.
    const double clusterBytes = double(bytesPerSector) * double(sectorsPerCluster);
    double figure = 0;
    switch (Selector) {
      case FreeBytes:
        figure = clusterBytes * double(freeClusters);
        break;
      case SectorsPerCluster:
        figure = sectorsPerCluster;
        break;
      case BytesPerSector:
        figure = bytesPerSector;
        break;
      case FreeClusters:
        figure = freeClusters;
        break;
      case TotalClusters:
        figure = totalClusters;
        break;
      case TotalBytes:
        figure = clusterBytes * double(totalClusters);
        break;
      default:
        figure = 0;
        break;
    }
    return RoundToInt32(figure / 1000000.0);
  } catch (...) {
    return 0;
  }
}

bool ReadNumber(const std::wstring& text, const platform::NumberSeparators& separators,
                double& value) {
  // The text is rewritten in the plain form that reads the same in every
  // locale: [-]digits[.digits][e[-]digits].
  std::string plain;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  if (pos < n && (text[pos] == L'+' || text[pos] == L'-')) {
    if (text[pos] == L'-') plain.push_back('-');
    ++pos;
  }
  std::size_t mantissaDigits = 0;
  while (pos < n) {
    if (IsDigit(text[pos])) {
      plain.push_back(char(text[pos]));
      ++pos;
      ++mantissaDigits;
    } else if (mantissaDigits > 0 && separators.grouping != separators.decimal &&
               StartsWithAt(text, pos, separators.grouping) &&
               pos + separators.grouping.size() < n &&
               IsDigit(text[pos + separators.grouping.size()])) {
      pos += separators.grouping.size();  // grouping between digits is ignored
    } else {
      break;
    }
  }
  if (StartsWithAt(text, pos, separators.decimal)) {
    pos += separators.decimal.size();
    plain.push_back('.');
    while (pos < n && IsDigit(text[pos])) {
      plain.push_back(char(text[pos]));
      ++pos;
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  if (pos < n && (text[pos] == L'e' || text[pos] == L'E')) {
    ++pos;
    plain.push_back('e');
    if (pos < n && (text[pos] == L'+' || text[pos] == L'-')) {
      if (text[pos] == L'-') plain.push_back('-');
      ++pos;
    }
    std::size_t exponentDigits = 0;
    while (pos < n && IsDigit(text[pos])) {
      plain.push_back(char(text[pos]));
      ++pos;
      ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (pos != n) return false;

  return platform::ParsePlainNumber(plain, value);
}

std::int16_t ReadSmallInteger(const std::wstring& text, bool& numeric) {
  double value = 0;
  if (IsPlainDigits(text)) {
    std::string plain(text.begin(), text.end());
    numeric = platform::ParsePlainNumber(plain, value);
  } else {
    numeric = ReadNumber(text, platform::UserNumberSeparators(), value);
  }
  return numeric ? RoundToInt16(value) : 0;
}

platform::DateTimeSeparators RecordSeparators(const platform::DateTimeSeparators& system) {
  return {UsableSeparator(system.date) ? system.date : L"/",
          UsableSeparator(system.time) ? system.time : L":"};
}

std::wstring DateText(const platform::LocalTime& t, const std::wstring& separator) {
  return TwoDigits(t.month) + separator + TwoDigits(t.day) + separator + FourDigits(t.year);
}

std::wstring TimeText(const platform::LocalTime& t, const std::wstring& separator) {
  return TwoDigits(t.hour) + separator + TwoDigits(t.minute) + separator + TwoDigits(t.second);
}

double RoundHalfEven(double value) {
  // Adding and taking away 2^52 leaves no fraction bits, so the FPU rounds
  // in its default mode: to nearest, halves to even (the same as
  // std::nearbyint, without a call into libm on the path every login runs).
  constexpr double kTwo52 = 4503599627370496.0;
  if (!(value > -kTwo52 && value < kTwo52)) return value;  // whole already, or not a number
  volatile double shifted = value < 0 ? value - kTwo52 : value + kTwo52;
  const double r = value < 0 ? shifted + kTwo52 : shifted - kTwo52;
  return r == 0 ? std::copysign(0.0, value) : r;
}

template <typename Integer>
Integer RoundTo(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max())) {
    throw platform::Failure("overflow");
  }
  return static_cast<Integer>(r);
}

std::int16_t RoundToInt16(double value) { return RoundTo<std::int16_t>(value); }

std::int32_t RoundToInt32(double value) { return RoundTo<std::int32_t>(value); }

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

std::wstring BuildLogRecord(const std::wstring& RunDateText, const std::wstring& WarningLine) {
  const platform::DateTimeSeparators separators =
      RecordSeparators(platform::UserDateTimeSeparators());
  std::wstring record = CleanField(RunDateText) + L",";
  record += CleanField(TimeText(platform::ToLocalTime(platform::Clock()), separators.time)) + L",";

  std::wstring user = CurrentUserName();
  if (user.empty()) user = platform::EnvironmentVariable(L"USER");
  if (user.empty()) user = platform::EnvironmentVariable(L"USERNAME");
  record += CleanField(user) + L",";

  record += CleanField(ComputerName()) + L",";
  record = platform::UpperCase(record);
  return record + CleanField(WarningLine);
}

void Main() {
  // Policy A: any failure from here until the log file is opened ends the
  // run with nothing shown and nothing written.
  try {
    ArgCount = 0;
    const ArgList Args = SplitArguments(3);

    if (ArgCount == 0 || Args.at(1) == L"/?") {
      about::ShowSplash();
      return;
    }

    bool numeric = false;
    const std::int16_t Mode = ReadSmallInteger(Args.at(1), numeric);
    if (!numeric || Mode < 1 || Mode > 3) return;
    const std::int16_t Threshold = ReadSmallInteger(Args.at(2), numeric);
    if (!numeric || Threshold < 1 || Threshold > 99) return;

    std::wstring LogPath;
    if (ArgCount == 2) {
      LogPath = kDefaultLogPath;
    } else if (ArgCount > 2) {
      LogPath = Args.at(3);
    }

    const std::wstring Drive = WindowsDirectory().substr(0, 1);
    // The run's date is the moment before the disk is queried; it is written
    // out as text only when a record needs it.
    const platform::Instant RunDate = platform::Clock();

    const std::int32_t TotalMb = DiskFigure(Drive, TotalBytes);
    const std::int32_t FreeMb = DiskFigure(Drive, FreeBytes);
    if (TotalMb == 0) return;  // the division fails
    const std::int16_t FreePercent = RoundToInt16(double(FreeMb) / double(TotalMb) * 100.0);
    const bool Below = FreePercent < Threshold;
    if (!Below) return;

    const std::wstring WarningLine =
        Widen(record_format::kWarningStart) + Decimal(Threshold) + Widen(record_format::kWarningEnd);
    const std::wstring LowSpaceNotice =
        L"The Windows drive capacity is: " + Decimal(TotalMb) + L" Mb\r" +
        L"The Windows drive free space is: " + Decimal(FreeMb) + L" Mb\r\r" + WarningLine;

    bool LogWanted = false;
    if (Mode == 1 || Mode == 2) {
      platform::ShowMessageBox(LowSpaceNotice, kAppTitle, platform::kOkOnly | platform::kIconStop);
    }
    if (Mode == 2 || Mode == 3) LogWanted = true;
    if (!LogWanted) return;

    const std::wstring RunDateText = DateText(
        platform::ToLocalTime(RunDate), RecordSeparators(platform::UserDateTimeSeparators()).date);
    const std::wstring record = BuildLogRecord(RunDateText, WarningLine);

    // Policy B: opening, writing, closing. A failure ends the run quietly.
    try {
      platform::AppendRecord(LogPath, record);
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace Module1
