// What gives reason to doubt a record: anyone who can write to the log, or
// send an entry to a system's log, can forge a line, and a name can be made
// to look like another's. The report counts every record as it reads it and
// says beside the counts which of them to doubt; it drops none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The kinds, one bit each. The first group is told from the record alone
// (and where it came from) while it is read; the rest from all the records.
enum Doubt : std::uint16_t {
  kFutureDate = 1 << 0,   // dated more than a day after the run's date
  kOtherFile = 1 << 1,    // in a folder's log named for another computer
  kOtherSender = 1 << 2,  // a journal entry that a program other than corvane sent
  kOtherHost = 1 << 3,    // the journal's or syslog's host is another computer
  kClock = 1 << 4,        // the journal took the entry far from the record's time
  kEarlyDate = 1 << 5,    // dated before the logs' history begins (Overview.h)
  kFlood = 1 << 6,        // a day with more records from one computer than logins make
  kLookAlike = 1 << 7,    // the name looks like another computer's
};
inline constexpr int kDoubtKinds = 8;

// A day with more records than this from one computer is a flood: more than
// one login every quarter of an hour, all day and night.
inline constexpr long long kFloodRecords = 96;  // below the 255 a day that Calendar counts to
// A gap without a record longer than this many days may set apart records
// dated before the logs' history (Overview.h).
inline constexpr int kEarlyDays = 28;
// An entry the journal received this many hours or more from the record's
// own time (any time zone is less than a day off).
inline constexpr long long kClockHours = 36;

// A kind in words ("dated more than a day after the report's date").
const char* DoubtWords(int bit);

// The kinds set, in the order of the bits: their names as JSON and CSV
// give them ("future-date"), each between `quote`s, joined with `between`;
// and in words, joined with "; ".
std::string DoubtNames(unsigned doubts, std::string_view between, std::string_view quote = {});
std::string DoubtsInWords(unsigned doubts);

// What a system's log says of who sent an entry, where it says it: the
// process's name (_COMM), its host (_HOSTNAME, or a syslog line's host) and
// when the journal took it (__REALTIME_TIMESTAMP, microseconds since 1970).
struct Sender {
  std::string comm, host;
  long long realtime = -1;  // -1: not given
  void Clear() {
    comm.clear();
    host.clear();
    realtime = -1;
  }
};

// The doubts a system log's entry gives its record: the computer and the
// moment (seconds since 1970, read as if UTC) are the record's.
unsigned SenderDoubts(const Sender& sender, std::string_view computer, long long recordSeconds);

// The computer a folder's log is named for (the program names a computer's
// log after it, "~" and hexadecimal digits standing for a character a file
// name cannot hold), folded as the report compares names; empty where the
// file name is no such name. Rotated logs (NAME.log.1, NAME.log.2.gz) are
// named for the same computer.
std::string ComputerOfLogName(std::string_view fileName);

// A name as it looks: folded, with the characters that show nothing (zero
// widths, joiners, soft hyphens, direction marks) left out and those that
// look like an ASCII letter, digit or dash (Cyrillic and Greek capitals,
// fullwidth forms, the digit 0 for the letter O, 1 for I) taken as that
// one. Two computers whose names differ but look the same share it (the
// confusable skeleton of Unicode's UTS #39, over the characters names use).
std::string Skeleton(std::string_view folded);

}  // namespace report
