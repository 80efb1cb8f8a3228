// What the lines of one stretch of a log add up to: each line read as a
// record or as no record, by the options' filter, into the sums the report
// prints (or straight out, for --records).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/Decoder.h"
#include "report/LogReader.h"
#include "report/Options.h"
#include "report/Output.h"
#include "report/Summary.h"
#include "report/SystemLog.h"

namespace report {

// The lines that could not be read: how many, and where the first are
// (standard error names five, the page a thousand).
struct Unreadable {
  static constexpr std::size_t kNamed = 5, kListed = 1000;
  long long count = 0;
  std::vector<std::pair<std::string, long long>> first;  // the file and the line
  void Note(const std::string& name, long long line);
};

class Tally {
 public:
  explicit Tally(const Options& options);

  // Where a file's reading stands: the line that goes on into the next
  // block, and how many lines came before it.
  struct Position {
    std::string carry;
    long long lines = 0;
    bool overlong = false;  // the line being read is past kLongestLine: skipped to its end
    systemlog::Form form = systemlog::Form::Unknown;  // told from the first line
    systemlog::ExportReader exported;                 // the export form's entry being read
    // The computer a folder's log is named for (folded); empty for a log
    // of many computers.
    std::string computer;
  };

  // A block of the file: every line it ends, numbered on from `at`. A run
  // of NUL bytes (a hole that a crash left in a file being written, of any
  // length) is no part of a line: the text after it goes on the line it
  // interrupted. What a line holds past kLongestLine is not kept: the line
  // is counted as no record and skipped to its end, so memory does not
  // grow with it.
  void Block(std::string_view block, const std::string& name, Position& at);

  // The file's last line, when it has no line end.
  void End(const std::string& name, Position& at);

  // Another tally's sums added to this one's, after everything it holds;
  // the other's line numbers are `before` lines on in the same file.
  void Absorb(const Tally& part, long long before);

  RecordWriter& Writer() { return writer_; }

  Summary summary;
  UserTally users;
  Unreadable unreadable;
  long long others = 0;  // entries of other programs in a system's log

 private:
  // Text that is one record, or no record; `sender` what a system's log
  // said of who sent it, where it said anything.
  void Record(std::string_view text, const std::string& name, long long line,
              const Sender* sender = nullptr);
  // A block without NULs.
  void Text(std::string_view block, const std::string& name, Position& at);
  // A line as the input's form reads it: a record, a system log's entry
  // (a record's, or no record), or no record.
  void OneLine(std::string_view text, const std::string& name, long long line,
               systemlog::Form form);
  // A whole line of the input, up to its LF, before its CRs are read;
  // `single`: it holds no CR but one at its end.
  void Whole(std::string_view text, const std::string& name, Position& at, bool single = false);
  // An entry of the export form, once closed.
  void Exported(const std::string& name, Position& at);
  // Text up to an LF (or the file's end), numbered on from `at`.
  void Line(std::string_view text, const std::string& name, Position& at, bool single = false);
  // Text of a line that goes on into the next block.
  void Carry(std::string_view text, const std::string& name, Position& at);
  // At a line's end: a line that went past kLongestLine counts as no record.
  bool SkippedOverlong(const std::string& name, Position& at);

  const Options& options_;
  RecordWriter writer_;
  std::unique_ptr<Decoder> decoder_;  // this tally's own: a conversion keeps state
  LineResult result_;                 // used again for every line
  std::string message_;               // a JSON entry's message, used again
  Sender sender_;                     // a JSON entry's sender, used again
  std::string_view fileComputer_;     // the Position's computer, while a block is read
  int latestDate_;                    // DateKey of the day after the report's: later is doubted
  bool filtering_;                    // whether the filter leaves any record out
};

}  // namespace report
