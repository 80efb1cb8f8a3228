#include "report/Names.h"

#include <cstring>

namespace report {

namespace {

// A 64-bit mix (splitmix64's), for pairs of numbers and a name's last step.
std::uint64_t Mix(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Eight bytes at a time (a computer's name is one or two words; the last
// word overlaps the one before), mixed once at the end.
std::uint64_t Hash(std::string_view name) {
  const std::size_t size = name.size();
  const char* p = name.data();
  std::uint64_t hash = size * 0x9E3779B97F4A7C15ull;
  std::uint64_t word = 0;
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i)
      word |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return Mix(hash ^ word);
  }
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&word, p + at, 8);
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  }
  std::memcpy(&word, p + size - 8, 8);
  return Mix(hash ^ word);
}

}  // namespace

std::uint32_t NameTable::Find(std::string_view name, bool& added) {
  const std::uint64_t hash = Hash(name);
  std::size_t mask = slots_.size() - 1;
  // The table is indexed by the hash's low bits; the mask keeps no more.
  for (auto i = static_cast<std::size_t>(hash & mask);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.number == 0) {
      added = true;
      names_.emplace_back(name);
      const auto number = std::uint32_t(names_.size() - 1);
      slot.hash = hash;
      slot.number = number + 1;
      if (name.size() <= sizeof slot.key) {
        slot.length = std::uint8_t(name.size());
        std::memcpy(slot.key, name.data(), name.size());
      } else {
        slot.length = 0xFF;
      }
      if (names_.size() * 2 > slots_.size()) {  // half full: twice the slots
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask = slots_.size() - 1;
        for (const Slot& s : old) {
          if (s.number == 0) continue;
          auto j = static_cast<std::size_t>(s.hash & mask);
          while (slots_[j].number != 0) j = (j + 1) & mask;
          slots_[j] = s;
        }
      }
      return number;
    }
    if (slot.hash != hash) continue;
    if (slot.length != 0xFF) {
      if (slot.length == name.size() && std::memcmp(slot.key, name.data(), name.size()) == 0) {
        added = false;
        return slot.number - 1;
      }
    } else if (names_[slot.number - 1] == name) {
      added = false;
      return slot.number - 1;
    }
  }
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
