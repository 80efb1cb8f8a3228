// Plain decimal, for every layer that writes numbers (the check's notice and
// record, the report's tables): no locale, no C runtime formatting.
// Header-only; depends on nothing.
#pragma once

#include <cstddef>

namespace base {

// Appends the value in decimal digits, at least `width` of them (zeros in
// front), with a minus sign when negative; String is std::string or
// std::wstring.
template <typename String>
void AppendDecimal(String& out, long long value, int width = 1) {
  using Char = typename String::value_type;
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  Char digits[24];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < sizeof digits / sizeof digits[0] - 1 && n < static_cast<std::size_t>(width)) {
    digits[n++] = static_cast<Char>('0');
  }
  if (negative) out.push_back(static_cast<Char>('-'));
  while (n > 0) out.push_back(digits[--n]);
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
