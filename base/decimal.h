// Plain decimal, for every layer that writes numbers (the check's notice and
// record, the report's tables): no locale, no C runtime formatting.
// Header-only; depends on nothing.
#pragma once

#include <cstddef>

namespace base {

// The largest number of characters PutDecimal writes.
inline constexpr std::size_t kLongestDecimal = 24;

// Writes the value in decimal digits at `out`, at least `width` of them
// (zeros in front), with a minus sign when negative; returns the end of
// what it wrote (kLongestDecimal characters at most).
template <typename Char>
Char* PutDecimal(Char* out, long long value, int width = 1) {
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  Char digits[kLongestDecimal];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < kLongestDecimal - 1 && n < static_cast<std::size_t>(width)) {
    digits[n++] = static_cast<Char>('0');
  }
  if (negative) *out++ = static_cast<Char>('-');
  while (n > 0) *out++ = digits[--n];
  return out;
}

// Appends the value as PutDecimal writes it; String is std::string or
// std::wstring.
template <typename String>
void AppendDecimal(String& out, long long value, int width = 1) {
  typename String::value_type text[kLongestDecimal];
  out.append(text, static_cast<std::size_t>(PutDecimal(text, value, width) - text));
}

// The value as AppendDecimal writes it.
template <typename String>
String Decimal(long long value, int width = 1) {
  String out;
  out.reserve(24);
  AppendDecimal(out, value, width);
  return out;
}

}  // namespace base
