// Names to numbers, for the tallies: an open-addressing table of (hash,
// number) pairs small enough to stay in the cache while a log of millions of
// lines goes by, the name itself in its slot where it fits (NetBIOS names
// do). Memory grows with the names, never with the lookups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class NameTable {
 public:
  // The name's number (0, 1, ... in the order names came); `added` tells
  // whether it came now.
  std::uint32_t Find(std::string_view name, bool& added);
  const std::string& Name(std::uint32_t number) const { return names_[number]; }
  std::size_t Size() const { return names_.size(); }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t number = 0;  // number + 1; 0: empty
    std::uint8_t length = 0;   // 0xFF: the name is longer than key
    char key[19] = {};
  };
  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  std::vector<std::string> names_;
};

// Pairs of numbers (a user's and a computer's), each kept once.
class PairSet {
 public:
  // True when the pair is new.
  bool Insert(std::uint32_t a, std::uint32_t b);
  std::size_t Size() const { return count_; }
  // Each pair, in no particular order.
  template <typename Each>
  void ForEach(Each each) const {
    for (const std::uint64_t slot : slots_) {
      if (slot != 0) each(std::uint32_t((slot - 1) >> 32), std::uint32_t(slot - 1));
    }
  }

 private:
  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024);  // pair + 1; 0: empty
  std::size_t count_ = 0;
};

}  // namespace report
