// Numeric text as the user's regional settings read it, and rounding half
// to even into the integers the run uses.
#include <cmath>
#include <limits>

#include "run/Module1.h"

namespace Module1 {

namespace {

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

bool StartsWithAt(const std::wstring& text, std::size_t pos, const std::wstring& part) {
  return !part.empty() && text.compare(pos, part.size(), part) == 0;
}

bool IsPlainDigits(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

}  // namespace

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
    if (text.size() <= 15) {
      // A whole number that a double holds exactly: read here, without the
      // C library's conversion (the path every login runs).
      for (wchar_t c : text) value = value * 10 + double(c - L'0');
      numeric = true;
    } else {
      numeric = platform::ParsePlainNumber(std::string(text.begin(), text.end()), value);
    }
  } else {
    numeric = ReadNumber(text, platform::UserNumberSeparators(), value);
  }
  return numeric ? RoundToInt16(value) : 0;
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

std::int16_t RoundToInt16(double value) {
  return RoundTo<std::int16_t>(value);
}

std::int32_t RoundToInt32(double value) {
  return RoundTo<std::int32_t>(value);
}

}  // namespace Module1
