// The plain form of a number (digits, a point, a minus, an exponent) as a
// double, in a file of its own: the fake platform of the unit tests links
// this one, so the logic's tests read numbers as the program does.
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {

bool ParsePlainNumber(const std::string& plain, double& value) {
  if (plain.empty() || plain.find_first_not_of("0123456789.-e") != std::string::npos) return false;
  // The program never calls setlocale, so msvcrt reads in the C locale: "." as the
  // decimal point. Overflow gives HUGE_VAL, underflow 0.
  char* end = nullptr;
  const double parsed = std::strtod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size()) return false;
  value = parsed;
  return true;
}

}  // namespace platform
