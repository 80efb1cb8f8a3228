#include "report/LogReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "report/Decoder.h"
#include "base/record_format.h"

namespace report {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly `count` digits from p (before end); their value, p moved past them.
bool ReadDigits(const char*& p, const char* end, std::size_t count, int& value) {
  if (std::size_t(end - p) < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(p[i])) return false;
    value = value * 10 + (p[i] - '0');
  }
  p += count;
  return true;
}

// Exactly `count` digits at the start of text; their value.
bool Digits(std::string_view& text, std::size_t count, int& value) {
  const char* p = text.data();
  if (!ReadDigits(p, text.data() + text.size(), count, value)) return false;
  text.remove_prefix(count);
  return true;
}

// a SEP b SEP c with digit counts na, nb, nc and one separator text (at
// least one character, no digit and no comma, at most eight); the whole of
// text. Written out by hand: every line of a long log goes through it twice.
bool Triple(std::string_view text, std::size_t na, std::size_t nb, std::size_t nc, int& a, int& b,
            int& c) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto digits = [&](std::size_t n, int& value) { return ReadDigits(p, end, n, value); };
  if (!digits(na, a)) return false;
  const char* separator = p;
  while (p < end && !IsDigit(*p)) {
    if (!record_format::SeparatorByteAllowed(*p)) return false;
    ++p;
  }
  const std::size_t length = std::size_t(p - separator);
  if (length == 0 || length > std::size_t(record_format::kLongestSeparator) || !digits(nb, b)) {
    return false;
  }
  if (std::size_t(end - p) < length || std::memcmp(p, separator, length) != 0) return false;
  p += length;
  return digits(nc, c) && p == end;
}

// The high bit of each byte of the eight at p that is a comma, exactly (no
// borrow between bytes).
std::uint64_t CommaBits(const char* p) {
  constexpr std::uint64_t kCommas =
      0x0101010101010101ull * std::uint8_t(record_format::kFieldSeparator);
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  const std::uint64_t x = word ^ kCommas;  // a comma's byte is 0 now
  return ~(((x & kLow) + kLow) | x | kLow);
}

// How many bytes CommaBits marked: each a 1 at the bottom of its byte,
// added up into the top byte by one multiplication (no popcount
// instruction in the baseline x86-64).
int CommaCount(std::uint64_t bits) {
  return int(((bits >> 7) * 0x0101010101010101ull) >> 56);
}

// Whether [from, to) of data holds two commas or more, eight bytes at a
// time (the last eight overlapping, their bytes counted already left out).
bool TwoCommas(const char* data, std::size_t from, std::size_t to) {
  if (to - from < 8) {
    int commas = 0;
    for (std::size_t i = from; i < to; ++i) commas += data[i] == record_format::kFieldSeparator;
    return commas >= 2;
  }
  int commas = 0;
  std::size_t at = from;
  for (; at + 8 <= to; at += 8) commas += CommaCount(CommaBits(data + at));
  if (at < to) commas += CommaCount(CommaBits(data + to - 8) >> (8 * (8 - (to - at))));
  return commas >= 2;
}

// The first comma in [from, to) of data, eight bytes at a time; `to`
// where there is none.
std::size_t FirstComma(const char* data, std::size_t from, std::size_t to) {
  std::size_t at = from;
  for (; at + 8 <= to; at += 8) {
    const std::uint64_t zeros = CommaBits(data + at);
    if (zeros != 0) return at + std::size_t(__builtin_ctzll(zeros)) / 8;
  }
  for (; at < to; ++at) {
    if (data[at] == record_format::kFieldSeparator) return at;
  }
  return to;
}

// The last comma in [from, to) of data, eight bytes at a time (a
// computer's name is one or two words); `to` where there is none.
std::size_t LastComma(const char* data, std::size_t from, std::size_t to) {
  std::size_t at = to;
  for (; at >= from + 8; at -= 8) {
    const std::uint64_t zeros = CommaBits(data + at - 8);
    if (zeros != 0) {
      static_assert(std::endian::native == std::endian::little);
      return at - 8 + std::size_t(63 - __builtin_clzll(zeros)) / 8;
    }
  }
  while (at > from) {
    if (data[--at] == record_format::kFieldSeparator) return at;
  }
  return to;
}

int Two(const char* p) {
  return (p[0] - '0') * 10 + (p[1] - '0');
}

// The common case first: a one-character separator (12/18/2026, 08:14:03),
// in a layout of two and two digits first.
static_assert(record_format::kDateDigits.first == 2 && record_format::kDateDigits.second == 2);
static_assert(record_format::kTimeDigits.first == 2 && record_format::kTimeDigits.second == 2);
bool ShortForm(std::string_view t, std::size_t length, int& a, int& b) {
  if (t.size() != length) return false;
  const char s = t[2];
  if (!record_format::SeparatorByteAllowed(s) || t[5] != s) return false;
  // Bytes 0, 1, 3, 4, 6 and 7 digits, as a word: 0x30 to 0x39 each.
  std::uint64_t word;
  std::memcpy(&word, t.data(), 8);
  constexpr std::uint64_t kAt = 0xFFFF00FFFF00FFFFull;
  if ((word & 0xF0F0F0F0F0F0F0F0ull & kAt) != (0x3030303030303030ull & kAt) ||
      (((word & 0x0F0F0F0F0F0F0F0Full) + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull & kAt) !=
          0) {
    return false;
  }
  for (std::size_t i = 8; i < length; ++i) {
    if (!IsDigit(t[i])) return false;
  }
  a = Two(t.data());
  b = Two(t.data() + 3);
  return true;
}

// The same with a two-byte separator (12. 18. 2026): length is the text's
// with one-byte separators.
bool ShortFormOfTwo(std::string_view t, std::size_t length, int& a, int& b) {
  if (t.size() != length + 2) return false;
  if (!record_format::SeparatorByteAllowed(t[2]) || !record_format::SeparatorByteAllowed(t[3]) ||
      t[6] != t[2] || t[7] != t[3]) {
    return false;
  }
  for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{5}}) {
    if (!IsDigit(t[i])) return false;
  }
  for (std::size_t i = 8; i < t.size(); ++i) {
    if (!IsDigit(t[i])) return false;
  }
  a = Two(t.data());
  b = Two(t.data() + 4);
  return true;
}

// A day of the Gregorian calendar (leap years by the 400-year rule) in the
// years a record can carry: from 1980, the first year a PC clock keeps, to
// 2099, the last of a two-digit year's window.
bool RealDay(int year, int month, int day) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

constexpr record_format::DigitLayout kDate = record_format::kDateDigits;
constexpr record_format::DigitLayout kTime = record_format::kTimeDigits;

bool ParseDate(std::string_view text, Moment& m) {
  static_assert(kDate.third == 4);
  constexpr auto kShort = std::size_t(kDate.first + kDate.second + kDate.third + 2);
  if (ShortForm(text, kShort, m.month, m.day)) {
    m.year = Two(text.data() + 6) * 100 + Two(text.data() + 8);
  } else if (ShortFormOfTwo(text, kShort, m.month, m.day)) {
    m.year = Two(text.data() + 8) * 100 + Two(text.data() + 10);
  } else if (!Triple(text, kDate.first, kDate.second, kDate.third, m.month, m.day, m.year)) {
    return false;
  }
  return RealDay(m.year, m.month, m.day);
}

bool ParseTime(std::string_view text, Moment& m) {
  static_assert(kTime.third == 2);
  constexpr auto kShort = std::size_t(kTime.first + kTime.second + kTime.third + 2);
  if (ShortForm(text, kShort, m.hour, m.minute)) {
    m.second = Two(text.data() + 6);
  } else if (ShortFormOfTwo(text, kShort, m.hour, m.minute)) {
    m.second = Two(text.data() + 8);
  } else if (!Triple(text, kTime.first, kTime.second, kTime.third, m.hour, m.minute, m.second)) {
    return false;
  }
  return m.hour <= 23 && m.minute <= 59 && m.second <= 59;
}

// Eight bytes at a time (the last eight overlapping): is every byte below
// 0x80?
bool IsAscii(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t high = 0, word;
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, p + i, 8);
      high |= word;
    }
    std::memcpy(&word, p + n - 8, 8);
    high |= word;
  } else {
    for (std::size_t i = 0; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
  }
  return (high & 0x8080808080808080ull) == 0;
}

// Whether every byte belongs to a valid UTF-8 sequence, as base::NextUtf8
// reads one (no overlong form, no surrogate, nothing past U+10FFFF): read
// by the lead byte and the ranges its next bytes may take, ASCII eight
// bytes at a time.
bool ValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  const auto in = [&](std::size_t at, unsigned low, unsigned high) {
    return at < n && p[at] >= low && p[at] <= high;
  };
  for (std::size_t i = 0; i < n;) {
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The second byte's range by the lead byte, then one or two more of
    // 0x80 to 0xBF.
    unsigned low = 0x80, high = 0xBF;
    std::size_t more = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (!in(i + 1, low, high)) return false;
    for (std::size_t k = 2; k <= more; ++k) {
      if (!in(i + k, 0x80, 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

// ParseRecord's work, in the reader's own loop (every line of a long log
// goes through it).
[[gnu::always_inline]] inline bool Parse(std::string_view text, Record& record,
                                         std::size_t& userStart, std::size_t& userEnd) {
  const char comma = record_format::kFieldSeparator;
  const char* data = text.data();
  const std::size_t n = text.size();
  // The warning ends the line and holds no comma: it is found from the end.
  constexpr std::size_t kStart = sizeof record_format::kWarningStart - 1;
  constexpr std::size_t kEnd = sizeof record_format::kWarningEnd - 1;
  if (n < kStart + kEnd + 1 + 14 ||
      std::memcmp(data + n - kEnd, record_format::kWarningEnd, kEnd) != 0) {
    return false;
  }
  constexpr std::size_t kDigits = record_format::kThresholdDigits;
  std::size_t digits = 0;
  while (digits <= kDigits && IsDigit(data[n - kEnd - 1 - digits])) ++digits;
  if (digits == 0 || digits > kDigits || data[n - kEnd - digits] == '0') return false;
  const std::size_t warning = n - kEnd - digits - kStart;
  if (warning < 1 || data[warning - 1] != comma ||
      std::memcmp(data + warning, record_format::kWarningStart, kStart) != 0) {
    return false;
  }
  int threshold = data[n - kEnd - 1] - '0';
  if (digits == 2) threshold += 10 * (data[n - kEnd - 2] - '0');
  if (threshold < record_format::kLowestThreshold || threshold > record_format::kHighestThreshold) {
    return false;
  }
  const std::size_t last = warning - 1;
  // The date and the time end at the first two commas: where the common
  // form puts them, when it reads there (a date or time that reads holds no
  // comma), else where they are searched for.
  constexpr std::size_t kShortDate = kDate.first + kDate.second + kDate.third + 2;
  constexpr std::size_t kShortTime = kTime.first + kTime.second + kTime.third + 2;
  std::size_t first = kShortDate, second = kShortDate + 1 + kShortTime;
  Moment when;
  if (!(second < last && data[first] == comma && data[second] == comma &&
        ParseDate(text.substr(0, first), when) &&
        ParseTime(text.substr(first + 1, kShortTime), when))) {
    first = FirstComma(data, 0, last);
    if (first == last) return false;
    second = FirstComma(data, first + 1, last);
    if (second == last) return false;
    if (!ParseDate(text.substr(0, first), when) ||
        !ParseTime(text.substr(first + 1, second - first - 1), when)) {
      return false;
    }
  }
  // The computer lies between the last two commas; the user, commas and
  // all, between the second and the one before the last.
  const std::size_t beforeLast = LastComma(data, second + 1, last);
  if (beforeLast == last) return false;  // a field is missing
  record.when = when;
  record.threshold = threshold;
  userStart = second + 1;
  userEnd = beforeLast;
  record.user = std::string_view(data + userStart, userEnd - userStart);
  record.computer = std::string_view(data + beforeLast + 1, last - beforeLast - 1);
  return true;
}

// Where the next record of the result is read into (kept where count
// then grows past it).
Record& Next(LineResult& result) {
  if (result.count == result.records.size()) result.records.emplace_back();
  return result.records[result.count];
}

// The first place from `from` on that `candidate` allows and where a record
// that reads whole begins; npos where there is none.
template <typename Candidate>
std::size_t GluedRecord(std::string_view text, std::size_t from, Candidate candidate) {
  for (std::size_t p = from; p < text.size(); ++p) {
    Record rest;
    if (candidate(p) && StartsRecord(text.substr(p)) && ParseRecord(text.substr(p), rest)) return p;
  }
  return std::string_view::npos;
}

// Text read as a record that may hold a torn one: a record cut short (the
// disk filled up) has no line end, so the next workstation's record follows
// it on the same line. The part before that record cannot be read.
void ReadFrom(std::string_view text, LineResult& result) {
  auto digit = [&](std::size_t p) { return p < text.size() && IsDigit(text[p]); };
  Record& record = Next(result);
  std::size_t userStart = 0, userEnd = 0;
  std::size_t glued = std::string_view::npos;
  if (Parse(text, record, userStart, userEnd)) {
    // A user field that holds what starts a record: cut there. What starts
    // a record holds two commas, so a user field with fewer holds none.
    if (TwoCommas(text.data(), userStart, userEnd)) {
      glued = GluedRecord(text, userStart,
                          [&](std::size_t p) { return digit(p) && digit(p + 1) && !digit(p + 2); });
    }
    if (glued == std::string_view::npos) {
      record.doubts = 0;
      ++result.count;
      return;
    }
  } else {
    // Not a record as a whole: a torn one at its start, and another after
    // it, at a digit after something else or, where the torn one ended in
    // digits ("12/18/20" and "12/18/2026,..." make "2012/18/..."), after one.
    glued = GluedRecord(text, 1, [&](std::size_t p) { return digit(p) && !digit(p - 1); });
    if (glued == std::string_view::npos) {
      glued = GluedRecord(text, 1, [&](std::size_t p) { return digit(p) && digit(p - 1); });
    }
  }
  result.unreadable = true;
  if (glued != std::string_view::npos) ReadFrom(text.substr(glued), result);
}

}  // namespace

bool StartsRecord(std::string_view text) {
  // A date or a time is at most 24 bytes: look no further for their commas
  // (a long line of junk is then read in linear time).
  constexpr std::size_t kLongest = 25;
  const std::size_t first = text.substr(0, kLongest).find(record_format::kFieldSeparator);
  if (first == std::string_view::npos) return false;
  const std::size_t second =
      text.substr(0, first + 1 + kLongest).find(record_format::kFieldSeparator, first + 1);
  if (second == std::string_view::npos) return false;
  Moment m;
  return ParseDate(text.substr(0, first), m) &&
         ParseTime(text.substr(first + 1, second - first - 1), m);
}

bool ParseRecord(std::string_view text, Record& record) {
  std::size_t userStart = 0, userEnd = 0;
  return ParseRecord(text, record, userStart, userEnd);
}

bool ParseRecord(std::string_view text, Record& record, std::size_t& userStart,
                 std::size_t& userEnd) {
  return Parse(text, record, userStart, userEnd);
}

void ReadLine(std::string_view line, LineResult& result) {
  result.count = 0;
  result.unreadable = false;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) {
    result.unreadable = true;
    return;
  }
  // The record's structure (digits, separators, commas, the warning) is
  // ASCII in UTF-8 and in Windows-1252 alike: it is read from the bytes, and
  // only names with other bytes are looked at again.
  ReadFrom(line, result);
  for (std::size_t i = 0; i < result.count; ++i) {
    Record& r = result.records[i];
    // The user, a comma and the computer lie one after the other: the two
    // are ASCII, or UTF-8, where the three are (no sequence goes on past
    // a comma).
    const std::string_view names(
        r.user.data(), std::size_t(r.computer.data() + r.computer.size() - r.user.data()));
    if (IsAscii(names) || ValidUtf8(names)) continue;
    if (result.converted.size() < 2 * (i + 1)) result.converted.resize(2 * (i + 1));
    Cp1252Decoder cp1252;
    Decoder& decoder = result.decoder != nullptr ? *result.decoder : cp1252;
    decoder.ToUtf8(r.user, result.converted[2 * i]);
    decoder.ToUtf8(r.computer, result.converted[2 * i + 1]);
    r.user = result.converted[2 * i];
    r.computer = result.converted[2 * i + 1];
  }
}

bool ParseIsoDate(std::string_view text, Moment& day) {
  Moment m;
  if (!Digits(text, 4, m.year) || text.empty() || text[0] != '-') return false;
  text.remove_prefix(1);
  if (!Digits(text, 2, m.month) || text.empty() || text[0] != '-') return false;
  text.remove_prefix(1);
  if (!Digits(text, 2, m.day) || !text.empty()) return false;
  if (!RealDay(m.year, m.month, m.day)) return false;
  day = m;
  return true;
}

}  // namespace report
