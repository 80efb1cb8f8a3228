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

bool PairSet::Insert(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t pair = ((std::uint64_t(a) << 32) | b) + 1;
  std::size_t mask = slots_.size() - 1;
  for (auto i = static_cast<std::size_t>(Mix(pair) & mask);; i = (i + 1) & mask) {
    if (slots_[i] == pair) return false;
    if (slots_[i] != 0) continue;
    slots_[i] = pair;
    if (++count_ * 2 > slots_.size()) {
      std::vector<std::uint64_t> old(slots_.size() * 2, 0);
      old.swap(slots_);
      mask = slots_.size() - 1;
      for (const std::uint64_t s : old) {
        if (s == 0) continue;
        auto j = static_cast<std::size_t>(Mix(s) & mask);
        while (slots_[j] != 0) j = (j + 1) & mask;
        slots_[j] = s;
      }
    }
    return true;
  }
}

}  // namespace report
