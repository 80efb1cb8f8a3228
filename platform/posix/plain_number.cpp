// The plain form of a number (digits, a point, a minus, an exponent) as a
// double, in a file of its own: the fake platform of the unit tests links
// this one, so the logic's tests read numbers as the program does.
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "platform/platform.h"

namespace platform {

bool ParsePlainNumber(const std::string& plain, double& value) {
  if (plain.empty() || plain.find_first_not_of("0123456789.-e") != std::string::npos) return false;
  // The C locale's reading, whatever LC_NUMERIC says; overflow gives an
  // infinity and underflow 0 or a subnormal, as wanted.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (c == locale_t(nullptr)) return false;
  char* end = nullptr;
  const double parsed = strtod_l(plain.c_str(), &end, c);
  if (end != plain.c_str() + plain.size()) return false;
  value = parsed;
  return true;
}

}  // namespace platform
