#include "run/Text.h"

#include "base/decimal.h"

#include "run/Module1.h"

namespace Module1 {

std::wstring Decimal(long long value, int width) {
  return base::Decimal<std::wstring>(value, width);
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
