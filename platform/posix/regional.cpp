// The clock and the user's regional separators for numbers, dates and times.
#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cwchar>
#include <cwctype>

#include "platform/posix/parts.h"
#include "platform/posix/beyond_seam.h"

namespace platform {

Instant Clock() {
  // clock_gettime, not time(): time() is resolved at start-up through an
  // indirect function whose lookup in the vDSO reads a page of the C
  // library's constants that nothing else of a check touches.
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<Instant>(now.tv_sec);
}

LocalTime ToLocalTime(Instant moment) {
  const auto seconds = static_cast<time_t>(moment);
  struct tm t {};
  if (localtime_r(&seconds, &t) == nullptr) throw Failure("no local time");
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

NumberSeparators UserNumberSeparators() {
  UseLocale(LC_CTYPE);
  UseLocale(LC_NUMERIC);
  NumberSeparators s;
  const struct lconv* numeric = localeconv();
  s.decimal = FromAnsi(numeric->decimal_point != nullptr ? numeric->decimal_point : ".");
  if (s.decimal.empty()) s.decimal = L".";
  s.grouping = FromAnsi(numeric->thousands_sep != nullptr ? numeric->thousands_sep : "");
  return s;
}

DateTimeSeparators UserDateTimeSeparators() {
  UseLocale(LC_CTYPE);
  UseLocale(LC_TIME);
  return {FirstSeparator(nl_langinfo(D_FMT), L"/"), FirstSeparator(nl_langinfo(T_FMT), L":")};
}

std::wstring FirstSeparator(const char* format, const wchar_t* fallback) {
  const std::wstring f = FromAnsi(format != nullptr ? format : "");
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != L'%') {
      if (!std::iswalnum(static_cast<wint_t>(f[i])) && f[i] != L' ') return std::wstring(1, f[i]);
      continue;
    }
    ++i;
    while (i < f.size() && std::wcschr(L"EO_-0^#", f[i]) != nullptr) ++i;
    if (i >= f.size()) break;
    switch (f[i]) {
      case L'D':
        return L"/";
      case L'F':
        return L"-";
      case L'T':
      case L'R':
      case L'r':
        return L":";
      default:
        break;
    }
  }
  return fallback;
}

}  // namespace platform
