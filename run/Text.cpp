#include "run/Text.h"

#include "run/Module1.h"

namespace Module1 {

std::wstring Decimal(long long value, int width) {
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

std::wstring Widen(const char* ascii) {
  std::wstring out;
  while (*ascii != '\0') out.push_back(wchar_t(*ascii++));
  return out;
}

std::wstring Trim(const std::wstring& text) {
  const auto first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  const auto last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}

}  // namespace Module1
