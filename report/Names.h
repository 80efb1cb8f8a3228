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

// A name of at most 16 bytes as two words, its first and its last eight
// bytes (overlapping where it is shorter; fewer bytes where it is shorter
// than eight): two names of one length are the same where their words are.
struct ShortName {
  static constexpr std::size_t kLongest = 16;
  std::uint64_t head = 0, tail = 0;
  // False where the name is longer.
  bool Of(std::string_view name) {
    const std::size_t n = name.size();
    const char* p = name.data();
    if (n > kLongest) return false;
    if (n >= 8) {
      std::memcpy(&head, p, 8);
      std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      head = a;
      tail = b;
    } else {
      head = tail = 0;
      for (std::size_t i = 0; i < n; ++i)
        head |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return true;
  }
  friend bool operator==(const ShortName&, const ShortName&) = default;
};

// A 64-bit mix (splitmix64's), a long name's hash's last step.
inline std::uint64_t Mix(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The hash a longer name is found by, eight bytes at a time.
std::uint64_t LongNameHash(std::string_view name);

// The hash a name is found by: of its words where it is short (`key`
// holding them), else LongNameHash. A table looks at its high bits: a
// product's high bits depend on every bit of what was multiplied, so two
// multiplications side by side are hash enough for a short name.
inline std::uint64_t NameHash(std::string_view name, const ShortName* key) {
  if (key == nullptr) return LongNameHash(name);
  return key->head * 0x9E3779B97F4A7C15ull + key->tail * 0xff51afd7ed558ccdull +
         name.size() * 0xc4ceb9fe1a85ec53ull;
}

// A name's slot may carry a value of the caller's (what every record of
// that name reads and writes), so that the name and the value are fetched
// together. `Value` is trivially copyable: slots move when the table
// grows.
struct NoValue {};

template <typename Value = NoValue>
class NameTable {
 public:
  // The name's number (0, 1, ... in the order names came) and its value;
  // `added` tells whether it came now (its value then the default). The
  // value is valid until the next name is added.
  Value& Find(std::string_view name, std::uint32_t& number, bool& added) {
    return Find(name, Probe(name), number, added);
  }
  // What a name is looked for by, worked out once for Prefetch and Find.
  struct Probe {
    explicit Probe(std::string_view name)
        : isShort(key.Of(name)),
          length(std::uint32_t(name.size())),
          hash(NameHash(name, isShort ? &key : nullptr)) {}
    ShortName key;
    bool isShort;
    std::uint32_t length;
    std::uint64_t hash;
  };
  Value& Find(std::string_view name, const Probe& probe, std::uint32_t& number, bool& added);
  std::uint32_t Find(std::string_view name, bool& added) {
    std::uint32_t number = 0;
    Find(name, number, added);
    return number;
  }
  // Asks for the slot a name would be looked for in first, so that it is
  // in the cache by the time Find looks (a name looked at again soon).
  void Prefetch(const Probe& probe) const { __builtin_prefetch(&slots_[Place(probe.hash)]); }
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
  static constexpr std::uint32_t kLong = 0xFFFFFFFF;  // Slot::length of a longer name
  // 64 bytes with the Summary's value (not aligned to a cache line: that
  // takes an aligned allocation, which Windows 95's runtime lacks).
  struct Slot {
    std::uint32_t number = 0;  // number + 1; 0: empty
    std::uint32_t length = 0;  // the name's, or kLong: the name is in names_ alone
    ShortName key;
    [[no_unique_address]] Value value{};
  };
  void Grow();
  // The slot a hash is looked for in first: by its high bits.
  std::size_t Place(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash >> (64 - bits_));
  }

  int bits_ = 10;  // slots_ holds 2^bits_
  std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << bits_);
  std::vector<std::string> names_;
};

template <typename Value>
Value& NameTable<Value>::Find(std::string_view name, const Probe& probe, std::uint32_t& number,
                              bool& added) {
  const ShortName& key = probe.key;
  const bool isShort = probe.isShort;
  const std::uint64_t hash = probe.hash;
  const auto length = isShort ? probe.length : kLong;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Place(hash);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.number == 0) break;
    if (slot.length != length) continue;
    if (isShort ? !(slot.key == key) : names_[slot.number - 1] != name) continue;
    added = false;
    number = slot.number - 1;
    return slot.value;
  }
  added = true;
  names_.emplace_back(name);
  number = std::uint32_t(names_.size() - 1);
  if (names_.size() * 2 > slots_.size()) Grow();  // half full: twice the slots
  for (std::size_t i = Place(hash);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.number != 0) continue;
    slot.number = number + 1;
    slot.length = length;
    if (isShort) slot.key = key;
    return slot.value;
  }
}

template <typename Value>
void NameTable<Value>::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  ++bits_;
  for (const Slot& s : old) {
    if (s.number == 0) continue;
    const std::uint64_t hash = NameHash(names_[s.number - 1], s.length != kLong ? &s.key : nullptr);
    std::size_t j = Place(hash);
    while (slots_[j].number != 0) j = (j + 1) & mask;
    slots_[j] = s;
  }
}

}  // namespace report
