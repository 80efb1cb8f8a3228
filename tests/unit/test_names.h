// Readable names for table-driven test cases.
#pragma once

#include <cctype>
#include <string>

namespace testnames {

// A case's description as a test name: letters and digits kept, the rest "_".
inline std::string Identifier(const char* description) {
  std::string name;
  for (const char* p = description; *p; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

}  // namespace testnames
