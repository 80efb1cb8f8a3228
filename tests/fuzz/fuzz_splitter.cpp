// Any bytes as argument text: the splitter's rules hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run/Module1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int16_t maxArgs = static_cast<std::int16_t>(data[0] % 12);
  std::wstring text;
  for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));

  std::int16_t count = -1;
  const Module1::ArgList args = Module1::SplitArgumentText(text, maxArgs, count);
  if (count < 0 || count > maxArgs || args.size() != std::size_t(count) + 1) std::abort();
  if (!args[0].empty()) std::abort();

  std::wstring joined;
  for (std::int16_t i = 1; i <= count; ++i) {
    const std::wstring& a = args[i];
    if (a.empty() || a.find_first_of(L" \t") != std::wstring::npos) std::abort();
    if (i > 1) joined += L' ';
    joined += a;
  }
  // The text with its runs of spaces and tabs folded to one space, trimmed.
  std::wstring folded;
  bool gap = false;
  for (wchar_t c : text) {
    if (c == L' ' || c == L'\t') {
      gap = !folded.empty();
      continue;
    }
    if (gap) folded += L' ';
    gap = false;
    folded += c;
  }
  if (count < maxArgs) {
    if (joined != folded) std::abort();
  } else if (folded.compare(0, joined.size(), joined) != 0) {
    std::abort();  // a full list is the start of the text
  }
  return 0;
}
