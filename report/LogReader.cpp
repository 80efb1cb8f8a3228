#include "report/LogReader.h"

#include <cstdint>

#include "run/RecordFormat.h"

namespace report {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly `count` digits at the start of text; their value.
bool Digits(std::string_view& text, std::size_t count, int& value) {
  if (text.size() < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return true;
}

// The separator: the text up to the next digit, at least one character, no
// comma (it would end the field) and at most two characters ("/", ".", "-",
// ". ", or a locale's own).
bool Separator(std::string_view& text, std::string_view& separator) {
  std::size_t n = 0;
  while (n < text.size() && !IsDigit(text[n])) {
    if (text[n] == record_format::kFieldSeparator) return false;
    ++n;
  }
  if (n == 0 || n > 8 || n == text.size()) return false;
  separator = text.substr(0, n);
  text.remove_prefix(n);
  return true;
}

// a SEP b SEP c with digit counts na, nb, nc and one separator text; the
// whole of text.
bool Triple(std::string_view text, std::size_t na, std::size_t nb, std::size_t nc, int& a, int& b,
            int& c) {
  std::string_view first, second;
  return Digits(text, na, a) && Separator(text, first) && Digits(text, nb, b) &&
         Separator(text, second) && first == second && Digits(text, nc, c) && text.empty();
}

bool ParseDate(std::string_view text, Moment& m) {
  return Triple(text, 2, 2, 4, m.month, m.day, m.year) && m.month >= 1 && m.month <= 12 &&
         m.day >= 1 && m.day <= 31;
}

bool ParseTime(std::string_view text, Moment& m) {
  return Triple(text, 2, 2, 2, m.hour, m.minute, m.second) && m.hour <= 23 && m.minute <= 59 &&
         m.second <= 59;
}

bool ParseWarning(std::string_view text, int& threshold) {
  const std::string_view start = record_format::kWarningStart, end = record_format::kWarningEnd;
  if (text.size() < start.size() + end.size() + 1 || text.substr(0, start.size()) != start ||
      text.substr(text.size() - end.size()) != end) {
    return false;
  }
  const std::string_view number = text.substr(start.size(), text.size() - start.size() - end.size());
  if (number.empty() || number.size() > 2 || number[0] == '0') return false;
  threshold = 0;
  for (char c : number) {
    if (!IsDigit(c)) return false;
    threshold = threshold * 10 + (c - '0');
  }
  return threshold >= record_format::kLowestThreshold &&
         threshold <= record_format::kHighestThreshold;
}

// Windows-1252's characters for 0x80 to 0x9F; 0 where it has none.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t more;
    char32_t value;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3, value = c & 0x07;
    } else {
      return false;
    }
    if (i + more >= n) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      value = (value << 6) | (t & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((more == 2 && value < 0x800) || (more == 3 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

// Text read as a record that may hold a torn one: a record cut short (the
// disk filled up) has no line end, so the next workstation's record follows
// it on the same line.
void ReadFrom(std::string_view text, LineResult& result) {
  Record record;
  if (ParseRecord(text, record)) {
    // A user field that holds what starts a record is a torn record with
    // the next workstation's glued on: cut there.
    const std::size_t userStart = text.find(record_format::kFieldSeparator,
                                            text.find(record_format::kFieldSeparator) + 1) + 1;
    for (std::size_t p = userStart; p < text.size(); ++p) {
      if (IsDigit(text[p]) && StartsRecord(text.substr(p))) {
        Record rest;
        if (ParseRecord(text.substr(p), rest)) {
          result.unreadable = true;
          ReadFrom(text.substr(p), result);
          return;
        }
      }
    }
    result.records.push_back(std::move(record));
    return;
  }
  // Not a record as a whole: a torn one at its start, and another after it?
  for (std::size_t p = 1; p < text.size(); ++p) {
    if (IsDigit(text[p]) && !IsDigit(text[p - 1]) && StartsRecord(text.substr(p))) {
      Record rest;
      if (ParseRecord(text.substr(p), rest)) {
        result.unreadable = true;
        ReadFrom(text.substr(p), result);
        return;
      }
    }
  }
  // Digits glued to digits: "12/18/20" and "12/18/2026,..." make "2012/18/...".
  for (std::size_t p = 1; p < text.size(); ++p) {
    if (IsDigit(text[p]) && IsDigit(text[p - 1]) && StartsRecord(text.substr(p))) {
      Record rest;
      if (ParseRecord(text.substr(p), rest)) {
        result.unreadable = true;
        ReadFrom(text.substr(p), result);
        return;
      }
    }
  }
  result.unreadable = true;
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
  return ParseDate(text.substr(0, first), m) && ParseTime(text.substr(first + 1, second - first - 1), m);
}

bool ParseRecord(std::string_view text, Record& record) {
  const char comma = record_format::kFieldSeparator;
  const std::size_t first = text.find(comma);
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(comma, first + 1);
  if (second == std::string_view::npos) return false;
  const std::size_t last = text.rfind(comma);
  if (last == second) return false;
  const std::size_t beforeLast = text.rfind(comma, last - 1);
  if (beforeLast == std::string_view::npos || beforeLast < second) return false;
  Moment when;
  int threshold = 0;
  if (!ParseDate(text.substr(0, first), when) ||
      !ParseTime(text.substr(first + 1, second - first - 1), when) ||
      !ParseWarning(text.substr(last + 1), threshold)) {
    return false;
  }
  record.when = when;
  record.threshold = threshold;
  record.user.assign(second == beforeLast ? std::string_view() : text.substr(second + 1, beforeLast - second - 1));
  record.computer.assign(text.substr(beforeLast + 1, last - beforeLast - 1));
  return true;
}

std::string ToUtf8(std::string_view bytes) {
  if (ValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else if (c < 0xA0) {
      const char16_t u = kCp1252High[c - 0x80];
      AppendUtf8(out, u != 0 ? u : 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

LineResult ReadLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  LineResult result;
  if (line.empty()) {
    result.unreadable = true;
    return result;
  }
  bool ascii = true;
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    ReadFrom(line, result);
  } else {
    const std::string text = ToUtf8(line);
    ReadFrom(text, result);
  }
  return result;
}

bool ParseIsoDate(std::string_view text, Moment& day) {
  Moment m;
  if (!Digits(text, 4, m.year) || text.empty() || text[0] != '-') return false;
  text.remove_prefix(1);
  if (!Digits(text, 2, m.month) || text.empty() || text[0] != '-') return false;
  text.remove_prefix(1);
  if (!Digits(text, 2, m.day) || !text.empty()) return false;
  if (m.month < 1 || m.month > 12 || m.day < 1 || m.day > 31) return false;
  day = m;
  return true;
}

}  // namespace report
