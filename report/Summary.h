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
  void Add(int day, unsigned records);
  void Merge(const History& other);
  // The first day of the history, up to `latest`: after the last gap of
  // more than kEarlyDays without a record that only a few records come
  // before (1 % of them, 2 at least), else the first day with a record.
  std::optional<int> Begins(int latest) const;

 private:
  std::vector<std::uint32_t> perDay_;  // from 1980-01-01 on
};

// The days a computer was short, counted as its records come: a log in
// order gives them day after day, so the records of the day being counted
// (a run) are kept apart and go into the table when another day begins.
// The table (where it is kept: the page and --now draw it) holds each day
// from the first to the last, at most three years of them; a day far from
// those (a forged date, a clock years off) is kept on its own. Memory grows
// with the days, not the records.
class Calendar {
 public:
  void Add(const Moment& when, std::uint8_t threshold, bool keep, History& history) {
    const int date = DateKey(when);
    if (date == date_ && run_ != 0) {
      if (threshold < lowest_) lowest_ = threshold;
      ++run_;
      return;
    }
    Flush(keep, history);
    date_ = date;
    day_ = RecordDay(when);
    run_ = 1;
    lowest_ = threshold;
  }
  // The run being counted, ended: into the history and the table.
  void Flush(bool keep, History& history) {
    if (run_ == 0) return;
    history.Add(day_, run_);
    if (run_ > busiest_) busiest_ = run_;
    if (keep) {
      const auto offset = static_cast<std::size_t>(static_cast<unsigned>(day_ - base_));
      if (offset < dense_.size()) {  // most days: one the table holds
        Put(dense_[offset], lowest_);
      } else {
        Grow(day_, lowest_);
      }
    }
    run_ = 0;
  }
  // What another calendar counted after this one: this one's run ends, the
  // other's goes on.
  void Merge(const Calendar& later, bool keep, History& history);
  std::vector<ShortDay> Days() const;  // in order, the run included
  // The most records one run held (a day's records one after another, other
  // computers' between them): what floods are told by.
  unsigned Busiest() const { return run_ > busiest_ ? run_ : busiest_; }
  int Pending(unsigned& records) const {  // the run being counted: its day
    records = run_;
    return day_;
  }

 private:
  static constexpr int kSpan = 3 * 366;
  // A day's lowest threshold (thresholds are 1 to 99; 0: no record).
  static void Put(std::uint8_t& day, std::uint8_t lowest) {
    if (day == 0 || lowest < day) day = lowest;
  }
  std::vector<ShortDay> Table() const;  // the table's days alone
  // A day the table does not hold yet.
  void Grow(int day, std::uint8_t lowest);

  int date_ = 0, day_ = 0;                         // the run's day, as DateKey and DayNumber
  unsigned run_ = 0;                               // its records so far (0: no run)
  std::uint8_t lowest_ = 0;                        // the lowest threshold in it
  unsigned busiest_ = 0;                           // the most records a run ended held
  int base_ = 0;                                   // the day of dense_[0]
  std::vector<std::uint8_t> dense_;                // each day's lowest threshold
  std::vector<std::pair<int, std::uint8_t>> far_;  // in order of the day
};

// What each record that goes by reads and writes comes first.
struct ComputerSummary {
  Calendar calendar;  // the days, while records are added
  long long records = 0;
  Moment firstSeen, lastSeen;
  unsigned doubts = 0;          // the kinds of doubt its records gave (Doubts.h)
  std::bitset<100> thresholds;  // the thresholds crossed, 1 to 99
  std::vector<std::pair<std::string, long long>> spellings;  // each other spelling, how often
  long long keySpelt = 0;      // its records spelt as its key (no case to fold): most of them
  long long doubted = 0;       // its records with a doubt of the first group
  std::string lastUser;        // the user of the most recent record
  std::string computer;        // as most of its records spell it
  std::vector<ShortDay> days;  // the days it was short, in order (Rows() fills it)
  unsigned busiest = 0;        // the most records of one run (Calendar::Busiest)
};

// Per user, with --by user.
struct UserSummary {
  std::string user;  // as most of its records spell it
  long long records = 0;
  std::size_t computers = 0;  // how many computers the user's records name
  Moment firstSeen, lastSeen;
};

// Adds records one by one; memory grows with the computers (and, where the
// days are kept, with the days they were short), not the records.
class Summary {
 public:
  // `keepDays`: each computer's days short, for the pictures.
  explicit Summary(bool keepDays = true) : keepDays_(keepDays) {}
  void Add(const Record& record);
  // Adds what another summary counted from lines that came after this one's.
  void Merge(const Summary& later);
  // Most recent first; for the same moment, by name; each row's days in
  // order, one entry a day.
  std::vector<ComputerSummary> Rows() const;
  long long Records() const { return records_; }
  // Where the logs' history begins (History::Begins), every record counted.
  std::optional<int> HistoryBegins(int latest) const;

 private:
  // The row of a computer (its folded name), made where there is none.
  ComputerSummary& Find(std::string_view computer);

  NameTable names_;  // a row's number, by the computer's folded name
  std::vector<ComputerSummary> rows_;
  long long records_ = 0;
  bool keepDays_;
  History history_;
  std::string key_;  // the computer's name in capitals, kept to be used again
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
// distinct user-computer pairs, and no string is made for a record whose
// names are in capitals already.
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
    std::size_t computers = 0;  // the pairs with this user
  };
  Row& Find(std::string_view user, std::uint32_t& number);

  NameTable users_;      // by folded name; a row each
  NameTable computers_;  // by folded name
  PairSet pairs_;        // (user, computer)
  std::vector<Row> rows_;
  std::string userKey_, computerKey_;  // folded names, kept to be used again
};

}  // namespace report
