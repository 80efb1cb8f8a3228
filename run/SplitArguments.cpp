// SplitArguments: the argument text split at spaces and tabs.
#include "run/Module1.h"

namespace Module1 {

std::int16_t ArgCount = 0;

namespace {

bool IsSeparator(wchar_t c) {
  return c == L' ' || c == L'\t';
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
  ArgList args =
      SplitWalk([&](wchar_t& c) { return platform::NextArgumentChar(cursor, c); }, maxArgs, count);
  if (count != 0) ArgCount = count;
  return args;
}

}  // namespace Module1
