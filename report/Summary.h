// What the report tells: per computer, how often and since when it was short
// of space; and the filters that choose the records it counts.
#pragma once

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/LogReader.h"

namespace report {

struct Filter {
  std::optional<Moment> since;  // records from this day on
  std::optional<Moment> until;  // records up to this day, that day included
  std::string computer;         // folded (see Fold); empty: every computer
  std::string user;             // folded; empty: every user

  bool Keeps(const Record& record) const;
};

// A day a computer was short of space.
struct ShortDay {
  int day = 0;                  // DayNumber
  std::uint16_t records = 0;    // its records that day (65535 and more: 65535)
  std::uint8_t lowest = 0;      // the lowest threshold crossed
  friend bool operator<(const ShortDay& a, const ShortDay& b) { return a.day < b.day; }
};

struct ComputerSummary {
  std::string computer;  // as most of its records spell it
  long long records = 0;
  Moment firstSeen, lastSeen;
  std::string lastUser;                                      // the user of the most recent record
  std::bitset<100> thresholds;                               // the thresholds crossed, 1 to 99
  std::vector<std::pair<std::string, long long>> spellings;  // each spelling, how often
  // The days it was short, in order (Rows() sorts them; while records are
  // added, a day follows the one before it unless the log went back).
  std::vector<ShortDay> days;
  unsigned doubts = 0;   // the kinds of doubt its records gave (Doubts.h)
  long long doubted = 0; // its records with a doubt of the first group
  int dayKey = -1;       // the date of days.back(), as y * 10000 + m * 100 + d
};

// Per user, with --by user.
struct UserSummary {
  std::string user;  // as most of its records spell it
  long long records = 0;
  std::size_t computers = 0;  // how many computers the user's records name
  Moment firstSeen, lastSeen;
};

// Adds records one by one; memory grows with the computers, not the records.
class Summary {
 public:
  void Add(const Record& record);
  // Adds what another summary counted from lines that came after this one's.
  void Merge(const Summary& later);
  // Most recent first; for the same moment, by name; each row's days in
  // order, one entry a day.
  std::vector<ComputerSummary> Rows() const;
  long long Records() const { return records_; }

 private:
  // An open-addressing table of (hash, row) pairs, small enough to stay in
  // the cache while a log of millions of lines goes by; the rows themselves
  // lie in one vector.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t row = 0;  // index + 1; 0: empty
    std::uint8_t length = 0;
    char key[19] = {};  // the name itself where it fits (NetBIOS names do)
  };
  ComputerSummary& Find(std::string_view computer);

  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  std::vector<ComputerSummary> rows_;
  long long records_ = 0;
  std::string key_;  // the computer's name in capitals, kept to be used again
};

// Upper-cases ASCII letters, as the program wrote the names.
std::string UpperAscii(std::string text);

// A name as the report compares names: UTF-8 with its letters in capitals
// (ASCII, Latin-1, Cyrillic), the Turkish dotted capital I and dotless small
// i taken for I, so that LAB-İ, LAB-ı, lab-i and LAB-I are one computer.
std::string Fold(std::string_view utf8);

// Adds records one by one, per user.
class UserTally {
 public:
  void Add(const Record& record);
  void Merge(const UserTally& later);
  // Most recent first; for the same moment, by name.
  std::vector<UserSummary> Rows() const;

 private:
  struct Row {
    long long records = 0;
    Moment firstSeen, lastSeen;
    std::vector<std::pair<std::string, long long>> spellings;
    std::unordered_set<std::string> computers;  // folded
  };
  std::unordered_map<std::string, Row> rows_;  // by folded name
};

}  // namespace report
