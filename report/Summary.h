// What the report tells: per computer, how often and since when it was short
// of space; and the filters that choose the records it counts.
#pragma once

#include <optional>
#include <utility>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/Days.h"
#include "report/LogReader.h"
#include "report/Names.h"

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
  int day = 0;              // DayNumber
  std::uint8_t lowest = 0;  // the lowest threshold crossed
  friend bool operator<(const ShortDay& a, const ShortDay& b) { return a.day < b.day; }
};

// The fleet's records per day, from which where the logs' history begins
// is told (Overview.h). Only the days a record can carry (1980 to 2099)
// are counted.
class History {
 public:
  static constexpr int kFirstDay = DayNumber({1980, 1, 1, 0, 0, 0});  // perDay_[0]
  void Add(int day, unsigned records) {
    const auto at = static_cast<std::size_t>(static_cast<unsigned>(day - kFirstDay));
    if (at < perDay_.size()) {  // most days: one the table holds
      perDay_[at] += records;
    } else {
      Grow(day, records);
    }
  }
  void Merge(const History& other);
  // The first day of the history, up to `latest`: after the last gap of
  // more than kEarlyDays without a record that only a few records come
  // before (1 % of them, 2 at least), else the first day with a record.
  std::optional<int> Begins(int latest) const;

 private:
  void Grow(int day, unsigned records);  // a day past the table's end
  std::vector<std::uint32_t> perDay_;    // from 1980-01-01 on
};

// The days a computer was short: each day from the first to the last, at
// most three years of them, in a table; a day far from those (a forged
// date, a clock years off) kept on its own. Memory grows with the days,
// not the records.
class Calendar {
 public:
  // A day with records, and the lowest threshold they crossed.
  void Put(int day, std::uint8_t lowest) {
    const auto offset = static_cast<std::size_t>(static_cast<unsigned>(day - base_));
    if (offset < dense_.size()) {  // most days: one the table holds
      Lower(dense_[offset], lowest);
    } else {
      Grow(day, lowest);
    }
  }
  // The days of another calendar too.
  void Merge(const Calendar& other);
  std::vector<ShortDay> Days() const;  // in order

 private:
  static constexpr int kSpan = 3 * 366;
  // A day's lowest threshold (thresholds are 1 to 99; 0: no record).
  static void Lower(std::uint8_t& day, std::uint8_t lowest) {
    if (day == 0 || lowest < day) day = lowest;
  }
  // A day the table does not hold yet.
  void Grow(int day, std::uint8_t lowest);

  int base_ = 0;                                   // the day of dense_[0]
  std::vector<std::uint8_t> dense_;                // each day's lowest threshold
  std::vector<std::pair<int, std::uint8_t>> far_;  // in order of the day
};

// A computer's row.
struct ComputerSummary {
  long long records = 0;
  Moment firstSeen, lastSeen;
  unsigned doubts = 0;          // the kinds of doubt its records gave (Doubts.h)
  std::bitset<100> thresholds;  // the thresholds crossed, 1 to 99
  long long doubted = 0;        // its records with a doubt of the first group
  std::string lastUser;         // the user of the most recent record
  std::string computer;         // as most of its records spell it
  std::vector<ShortDay> days;   // the days it was short, in order (where they are kept)
  unsigned busiest = 0;         // the most records one run held (a day's records
                                // one after another, other computers' between
                                // them): what floods are told by
};

// Adds records one by one; memory grows with the computers (and, where the
// days are kept, with the days they were short), not the records.
class Summary {
 public:
  // `keepDays`: each computer's days short, for the pictures.
  explicit Summary(bool keepDays = true) : keepDays_(keepDays) {}
  void Add(const Record& record);
  // The record Add is given next: its computer's row asked for ahead (and
  // its probe kept for Add).
  void Prefetch(const Record& record) {
    ahead_ = NameTable<Hot>::Probe(record.computer);
    aheadName_ = record.computer;
    names_.Prefetch(ahead_);
  }
  // Adds what another summary counted from lines that came after this one's.
  void Merge(const Summary& later);
  // Most recent first; for the same moment, by name; each row's days in
  // order, one entry a day.
  std::vector<ComputerSummary> Rows() const;
  long long Records() const { return records_; }
  // Where the logs' history begins (History::Begins), every record counted.
  std::optional<int> HistoryBegins(int latest) const;

 private:
  // What every record of a computer reads and writes, in its name's slot
  // (64 bytes with the name): the rest of its row is looked at
  // only when something else changes. A log in order gives a computer's
  // records day after day, so the records of the day being counted (its
  // run) are counted here and go into the calendar when another day
  // begins.
  struct Hot {
    std::uint64_t first = 0, last = 0;  // first and last seen, as MomentKey
    std::uint64_t thresholds = 0;       // the thresholds crossed below 64, a bit each
    std::uint32_t records = 0;          // its records, less Row::overflows times 2^32
    std::uint32_t runDate = 0;          // the run's day, as MomentKey's date part
    std::uint32_t runRecords = 0;       // its records so far (0: no run)
    std::uint8_t runLowest = 0;         // the lowest threshold in the run
  };
  static_assert(sizeof(Hot) == 40, "a name's slot and its Hot in 64 bytes");
  // The rest of a row.
  struct Row {
    ComputerSummary out;      // computer: the folded name; the counts in Hot; the
                              // thresholds from 64 on; busiest of runs of more than one
    long long overflows = 0;  // how often Hot::records went past 2^32 - 1
    Calendar calendar;        // where the days are kept
    std::vector<std::pair<std::string, long long>> spellings;  // each spelling not the key's
  };
  // The run of row `number` ended: into the history and the calendar.
  void Flush(Hot& hot, std::uint32_t number);
  // A day into a row's calendar: held, a few thousand at a time, and put
  // in together (each row's calendar is far from the next one's).
  struct DayShort {
    std::uint32_t row;
    int day;
    std::uint8_t lowest;
  };
  static constexpr std::size_t kDaysHeld = 4096;
  void PutDays();
  std::vector<DayShort> days_;

  NameTable<Hot> names_;                             // by the computer's folded name
  NameTable<Hot>::Probe ahead_{std::string_view()};  // the last Prefetch's, for aheadName_
  std::string_view aheadName_;                       // the name it was for, until Add comes
  std::vector<Row> rows_;
  long long records_ = 0;
  bool keepDays_;
  History history_;
  std::string key_;  // the computer's name in capitals, kept to be used again
};

// Per user, with --by user.
struct UserSummary {
  std::string user;  // as most of its records spell it
  long long records = 0;
  std::size_t computers = 0;  // how many computers the user's records name
  Moment firstSeen, lastSeen;
};

// Upper-cases ASCII letters, as the program wrote the names.
std::string UpperAscii(std::string text);

// A name as the report compares names: UTF-8 with its letters in capitals
// (ASCII, Latin-1, Cyrillic), the Turkish dotted capital I and dotless small
// i taken for I, so that LAB-İ, LAB-ı, lab-i and LAB-I are one computer.
std::string Fold(std::string_view utf8);

// The name folded, without a string made where it needs no folding (the
// program writes names in capitals): the name itself, else `buffer`.
std::string_view Folded(std::string_view name, std::string& buffer);

// Whether the name folds to `folded`, likewise.
bool FoldsTo(std::string_view name, std::string_view folded);

// Adds records one by one, per user: memory grows with the users and the
// distinct user-computer pairs (8 to 16 bytes a pair), and no string is made
// for a record whose names are in capitals already.
class UserTally {
 public:
  void Add(const Record& record);
  void Merge(const UserTally& later);
  // Most recent first; for the same moment, by name.
  std::vector<UserSummary> Rows() const;

 private:
  // What every record of a user reads and writes, in its name's slot.
  struct Hot {
    std::uint64_t first = 0, last = 0;  // first and last seen, as MomentKey
    long long records = 0;
  };
  // A user's computers: their numbers, each + 1, in an open hash table of
  // `size` slots (a power of two, 0 while there is none) from sets_[at] on.
  struct Set {
    std::size_t at = 0;
    std::uint32_t size = 0;
    std::uint32_t count = 0;  // how many the table holds
  };
  struct Row {
    std::vector<std::pair<std::string, long long>> spellings;  // each spelling not the key's
  };
  // The computer in the user's table.
  void AddComputer(std::uint32_t user, std::uint32_t computer) const;
  // The last record's pair into its table: a record's pair is put there
  // when the next record comes (its place in the table asked for ahead,
  // which is far in a large fleet's tables), or the rows are asked for.
  void Settle() const;

  NameTable<Hot> users_;   // by folded name; a row each
  NameTable<> computers_;  // by folded name
  // Room for a table of `size` slots in sets_, each 0: one a table that
  // grew left, else at the end.
  std::size_t Allocate(std::uint32_t size) const;
  // Every user's table of computers, one after another: a user's computers
  // lie together, so a record looks at one place of a small table. A table
  // that fills up is made again, twice the size, and its room kept for
  // another table of its size.
  mutable std::vector<std::uint32_t> sets_;
  mutable std::vector<std::vector<std::size_t>> free_;  // by log2 of the size
  mutable std::vector<Set> userSets_;                   // by the user's number
  mutable bool pending_ = false;
  mutable std::uint32_t pendingUser_ = 0, pendingComputer_ = 0;
  std::vector<Row> rows_;
  std::string userKey_, computerKey_;  // folded names, kept to be used again
};

}  // namespace report
