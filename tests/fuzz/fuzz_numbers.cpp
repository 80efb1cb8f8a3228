// Numeric text and rounding: no crash, and a result is in range or a
// failure, never both.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run/Module1.h"

namespace {

const platform::NumberSeparators kSets[] = {
    {L".", L","},      {L".", L""},  {L",", L"."},
    {L",", L"\u202F"}, {L".", L"."},  // grouping equal to decimal
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const platform::NumberSeparators& separators = kSets[data[0] % (sizeof kSets / sizeof kSets[0])];
  std::wstring text;
  for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));

  double value = 0;
  if (!Module1::ReadNumber(text, separators, value)) return 0;
  if (std::isnan(value)) std::abort();
  bool failed = false;
  std::int16_t result = 0;
  try {
    result = Module1::RoundToInt16(value);
  } catch (const platform::Failure&) {
    failed = true;
  }
  const bool fits = value > -32768.5 && value < 32767.5;
  if (failed == fits && !(value == -32768.5)) std::abort();
  if (!failed && std::fabs(result - value) > 0.5) std::abort();
  return 0;
}
