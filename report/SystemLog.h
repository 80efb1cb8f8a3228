// Records as a system's log keeps them, where the log path journal: sent
// them: journalctl's JSON (-o json) and export (-o export) forms, and the
// lines rsyslog writes (the traditional form, its precise-time form and
// RFC 5424). An entry is a record's when its MESSAGE_ID is the record's or
// its identifier (syslog tag) is "corvane"; its message is then the record
// line, read as a log's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/Doubts.h"

namespace report::systemlog {

// What an input holds, told from its first line that is not blank: JSON
// objects, one a line; the export form (NAME=value lines, a blank line after
// each entry); a system log's lines (rsyslog's files: each a syslog line,
// or a record as it is); or lines, each a record (the plain log's form, in
// which a syslog line is no record). Unknown for a blank line, which tells
// nothing.
enum class Form { Unknown, Lines, Syslog, Json, Export };
Form FormOf(std::string_view line);

// The form of an input from the text it begins with: its first line, ended
// by an LF, that is not blank (a byte order mark before it skipped where
// `inputStart` says the text is the input's start; what follows a NUL in it
// not looked at). Unknown while no such line has ended.
Form FormOfStart(std::string_view text, bool inputStart);

// What a line or an entry is: no entry of a system's log at all, an entry
// that is no record's (another program's), or a record's.
enum class Entry { NotOne, Other, Ours };

// A syslog line: its message (pointing into the line) and the host that
// the line names, when it is ours.
Entry SyslogLine(std::string_view line, std::string_view& message, std::string_view& host);

// One JSON object of journalctl -o json: its MESSAGE, in `message`, and
// what the journal says of its sender, when it is ours. A MESSAGE given as
// an array of byte values (text that is not UTF-8) is those bytes. Only the
// fields read are decoded.
Entry JsonLine(std::string_view line, std::string& message, Sender& sender);
// Its two readers: one for a line whose values are all strings without a
// backslash (what journalctl writes for most entries; false for any other
// line), one for every line. Where the first reads a line, the two agree.
bool SimpleJsonLine(std::string_view line, Entry& entry, std::string& message, Sender& sender);
Entry GeneralJsonLine(std::string_view line, std::string& message, Sender& sender);

// The export form, line by line (each without its LF; a binary field's
// bytes may hold LFs, and arrive over several lines). Entry() tells, once
// a blank line (or End) has closed an entry, what it was.
class ExportReader {
 public:
  // False while the entry goes on; true when the line closed one.
  bool Line(std::string_view line);
  // The input's end: true when it closed an entry.
  bool End();
  Entry Closed() const { return closed_; }
  const std::string& Message() const { return message_; }   // of the entry closed, when ours
  const report::Sender& Sender() const { return sender_; }  // likewise

 private:
  void Field(std::string_view name, std::string_view value);
  bool Close();

  std::string binaryName_, binary_;  // a binary field being read
  bool inBinary_ = false;
  bool any_ = false, ours_ = false, broken_ = false, hasMessage_ = false;
  std::string entryMessage_;
  std::string message_;
  report::Sender entrySender_, sender_;
  Entry closed_ = Entry::NotOne;
};

}  // namespace report::systemlog
