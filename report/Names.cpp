#include "report/Names.h"

#include <cstring>

namespace report {

// Eight bytes at a time (the last word overlaps the one before), mixed
// once at the end.
std::uint64_t LongNameHash(std::string_view name) {
  const std::size_t size = name.size();
  std::uint64_t hash = size * 0x9E3779B97F4A7C15ull;
  const char* p = name.data();
  std::uint64_t word = 0;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&word, p + at, 8);
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  }
  std::memcpy(&word, p + size - 8, 8);
  return Mix(hash ^ word);
}

}  // namespace report
