// Reading the shared log: lines into records, whatever the workstations'
// locales, code pages and torn writes made of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

class Decoder;

// The longest line that can be a record, in bytes: far above the longest
// real one in any code page (a date, a time, a user and a computer name of
// at most 256 characters each, 4 bytes a character at most, the warning).
// A longer line is no record, and is not held while it is skipped.
inline constexpr std::size_t kLongestLine = 64 * 1024;

// A record's moment, as the log gives it (local time of the workstation).
struct Moment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const Moment&, const Moment&) = default;
  friend auto operator<=>(const Moment&, const Moment&) = default;
};

// The fields point into the line read (or into the LineResult, where they
// had to be converted): valid until the next line is read.
struct Record {
  Moment when;
  std::string_view user;      // UTF-8, commas and all
  std::string_view computer;  // UTF-8
  int threshold = 0;          // 1 to 99
  unsigned doubts = 0;        // what the reading gave reason to doubt (Doubts.h)
};

// What one line held: the records read from it (a torn record that glued
// the next one onto itself gives that one), and whether any part of it
// could not be read.
struct LineResult {
  std::vector<Record> records;  // only the first `count` hold this line's
  std::size_t count = 0;
  bool unreadable = false;
  std::vector<std::string> converted;  // fields decoded from a code page, two a record
  Decoder* decoder = nullptr;  // the code page of names that are not UTF-8; null: Windows-1252
};

// One line, without its LF (a CR before it is dropped here), into a result
// that is used again line after line, so that a long log is read without
// allocating for each line. A record whose names are valid UTF-8 is read as
// UTF-8, any other in the result's code page.
void ReadLine(std::string_view line, LineResult& result);

// The record's fields, from text already in UTF-8: the first two commas end
// the date and the time, the last two begin the computer and the warning.
// False when the text is no record.
bool ParseRecord(std::string_view text, Record& record);
// The same, and where the user field lies in text.
bool ParseRecord(std::string_view text, Record& record, std::size_t& userStart,
                 std::size_t& userEnd);

// Whether the text begins as a record does: a date, a comma, a time, a comma.
bool StartsRecord(std::string_view text);

// "YYYY-MM-DD" as the day it names; false when it is no valid date.
bool ParseIsoDate(std::string_view text, Moment& day);

}  // namespace report
