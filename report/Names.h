// Names to numbers, for the tallies: an open-addressing table of (hash,
// number) pairs small enough to stay in the cache while a log of millions of
// lines goes by, the name itself in its slot where it fits (NetBIOS names
// do). Memory grows with the names, never with the lookups.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The hash a name is found by (eight bytes at a time).
std::uint64_t NameHash(std::string_view name);

// A name's slot may carry a value of the caller's (what every record of
// that name reads and writes), so that one cache line holds the name and
// the value together. `Value` is trivially copyable: slots move when the
// table grows.
struct NoValue {};

template <typename Value = NoValue>
class NameTable {
 public:
  // The name's number (0, 1, ... in the order names came) and its value;
  // `added` tells whether it came now (its value then the default). The
  // value is valid until the next name is added.
  Value& Find(std::string_view name, std::uint32_t& number, bool& added);
  std::uint32_t Find(std::string_view name, bool& added) {
    std::uint32_t number = 0;
    Find(name, number, added);
    return number;
  }
  const std::string& Name(std::uint32_t number) const { return names_[number]; }
  std::size_t Size() const { return names_.size(); }
  // Each name's number and value, in no particular order.
  template <typename Each>
  void ForEach(Each each) const {
    for (const Slot& slot : slots_) {
      if (slot.number != 0) each(slot.number - 1, slot.value);
    }
  }

 private:
  static constexpr std::size_t kKey = 15;  // a NetBIOS name's length
  static constexpr std::size_t kBare = 8 + 1 + kKey;
  struct alignas(kBare + sizeof(Value) == 64 ? 64 : 8) Slot {
    std::uint32_t tag = 0;     // the hash's high half
    std::uint32_t number = 0;  // number + 1; 0: empty
    std::uint8_t length = 0;   // 0xFF: the name is longer than key
    char key[kKey] = {};
    [[no_unique_address]] Value value{};
  };
  static std::uint32_t Tag(std::uint64_t hash) { return std::uint32_t(hash >> 32); }
  void Grow();

  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  std::vector<std::string> names_;
};

template <typename Value>
Value& NameTable<Value>::Find(std::string_view name, std::uint32_t& number, bool& added) {
  const std::uint64_t hash = NameHash(name);
  const std::uint32_t tag = Tag(hash);
  const std::size_t mask = slots_.size() - 1;
  // The table is indexed by the hash's low bits; the mask keeps no more.
  for (auto i = static_cast<std::size_t>(hash & mask);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.number == 0) break;
    if (slot.tag != tag) continue;
    if (slot.length != 0xFF) {
      if (slot.length != name.size() || std::memcmp(slot.key, name.data(), name.size()) != 0) {
        continue;
      }
    } else if (names_[slot.number - 1] != name) {
      continue;
    }
    added = false;
    number = slot.number - 1;
    return slot.value;
  }
  added = true;
  names_.emplace_back(name);
  number = std::uint32_t(names_.size() - 1);
  if (names_.size() * 2 > slots_.size()) Grow();  // half full: twice the slots
  for (auto i = static_cast<std::size_t>(hash & (slots_.size() - 1));;
       i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.number != 0) continue;
    slot.tag = tag;
    slot.number = number + 1;
    if (name.size() <= kKey) {
      slot.length = std::uint8_t(name.size());
      std::memcpy(slot.key, name.data(), name.size());
    } else {
      slot.length = 0xFF;
    }
    return slot.value;
  }
}

template <typename Value>
void NameTable<Value>::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.number == 0) continue;
    auto j = static_cast<std::size_t>(NameHash(names_[s.number - 1]) & mask);
    while (slots_[j].number != 0) j = (j + 1) & mask;
    slots_[j] = s;
  }
}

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
