#include "report/Tally.h"

#include <cstring>

#include "report/Console.h"
#include "report/Days.h"
#include "report/Scan.h"

namespace report {

void Unreadable::Note(const std::string& name, long long line) {
  if (first.size() < kListed) first.emplace_back(name, line);
  ++count;
}

Tally::Tally(const Options& options)
    : summary(options.now || TraitsOf(options.format).needsOverview),
      options_(options),
      writer_(options.format),
      decoder_(Decoder::Open(options.encoding)),
      latestDate_(DateKey(DayOf(options.today + 1))),
      filtering_(options.filter.since || options.filter.until || !options.filter.computer.empty() ||
                 !options.filter.user.empty()) {
  result_.decoder = decoder_.get();
}

void Tally::Record(std::string_view text, const std::string& name, long long line,
                   const Sender* sender) {
  if (text.size() > kLongestLine) {  // no record is that long
    unreadable.Note(name, line);
    return;
  }
  ReadLine(text, result_);
  if (result_.unreadable) unreadable.Note(name, line);
  for (std::size_t i = 0; i < result_.count; ++i) {
    report::Record& r = result_.records[i];
    summary.Prefetch(r);
    if (filtering_ && !options_.filter.Keeps(r)) continue;
    r.doubts = 0;
    if (DateKey(r.when) > latestDate_) r.doubts |= kFutureDate;
    if (!fileComputer_.empty() && !FoldsTo(r.computer, fileComputer_)) r.doubts |= kOtherFile;
    if (sender != nullptr) r.doubts |= SenderDoubts(*sender, r.computer, SecondsOf(r.when));
    if (options_.records) {
      Write(writer_.Row(r));
    } else if (options_.byUser) {
      users.Add(r);
    } else {
      summary.Add(r);
    }
  }
}

void Tally::OneLine(std::string_view text, const std::string& name, long long line,
                    systemlog::Form form) {
  using systemlog::Entry;
  if (form == systemlog::Form::Json) {
    switch (systemlog::JsonLine(text, message_, sender_)) {
      case Entry::Ours:
        Record(message_, name, line, &sender_);
        break;
      case Entry::Other:
        ++others;
        break;
      case Entry::NotOne:
        unreadable.Note(name, line);
        break;
    }
    return;
  }
  if (form != systemlog::Form::Syslog) {  // a plain log: every line a record, or none
    Record(text, name, line);
    return;
  }
  std::string_view message, host;
  switch (systemlog::SyslogLine(text, message, host)) {
    case Entry::NotOne:
      Record(text, name, line);
      break;
    case Entry::Ours:
      sender_.Clear();
      sender_.host.assign(host);
      Record(message, name, line, &sender_);
      break;
    case Entry::Other:
      ++others;
      break;
  }
}

void Tally::Whole(std::string_view text, const std::string& name, Position& at, bool single) {
  if (at.form == systemlog::Form::Unknown) {
    const bool bom = at.lines == 0 && text.substr(0, 3) == "\xEF\xBB\xBF";
    at.form = systemlog::FormOf(bom ? text.substr(3) : text);
  }
  if (at.form != systemlog::Form::Export) {
    Line(text, name, at, single);
    return;
  }
  ++at.lines;
  if (at.lines == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (at.exported.Line(text)) Exported(name, at);
}

void Tally::Exported(const std::string& name, Position& at) {
  switch (at.exported.Closed()) {
    case systemlog::Entry::Ours:
      Record(at.exported.Message(), name, at.lines, &at.exported.Sender());
      break;
    case systemlog::Entry::Other:
      ++others;
      break;
    case systemlog::Entry::NotOne:
      unreadable.Note(name, at.lines);
      break;
  }
}

// A byte order mark before the first line is skipped; every CR at its end
// is dropped (CR LF, CR CR LF); a CR inside it ends a line too (a log
// written with CR line ends).
void Tally::Line(std::string_view text, const std::string& name, Position& at, bool single) {
  if (at.lines == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (single) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    OneLine(text, name, ++at.lines, at.form);
    return;
  }
  while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  for (std::size_t cr; (cr = text.find('\r')) != std::string_view::npos;) {
    OneLine(text.substr(0, cr), name, ++at.lines, at.form);
    text.remove_prefix(cr + 1);
  }
  OneLine(text, name, ++at.lines, at.form);
}

// Past kLongestLine, the lines that CRs end in it are read (a log written
// with CR line ends), and what is left, if still too long, is dropped.
void Tally::Carry(std::string_view text, const std::string& name, Position& at) {
  if (at.overlong) return;
  at.carry.append(text);
  if (at.carry.size() <= kLongestLine) return;
  const std::size_t cr = at.carry.rfind('\r');
  if (cr != std::string::npos) {
    Line(std::string_view(at.carry).substr(0, cr), name, at);
    at.carry.erase(0, cr + 1);
  }
  if (at.carry.size() > kLongestLine) {
    at.overlong = true;
    at.carry.clear();
    at.carry.shrink_to_fit();
  }
}

bool Tally::SkippedOverlong(const std::string& name, Position& at) {
  if (!at.overlong) return false;
  at.overlong = false;
  unreadable.Note(name, ++at.lines);
  return true;
}

void Tally::Block(std::string_view block, const std::string& name, Position& at) {
  fileComputer_ = at.computer;
  // The input's form before its NULs go: the export form's binary fields
  // may hold them, and its entries are read as they are.
  if (at.form == systemlog::Form::Unknown && at.carry.empty() && !at.overlong) {
    at.form = systemlog::FormOfStart(block, at.lines == 0);
  }
  if (at.form == systemlog::Form::Export) {
    Text(block, name, at);
    return;
  }
  for (;;) {
    const void* nul = std::memchr(block.data(), '\0', block.size());
    if (nul == nullptr) break;
    const auto at_nul = std::size_t(static_cast<const char*>(nul) - block.data());
    if (at_nul > 0) Text(block.substr(0, at_nul), name, at);
    std::size_t past = at_nul;
    while (past < block.size() && block[past] == '\0') ++past;
    block.remove_prefix(past);
  }
  if (!block.empty()) Text(block, name, at);
}

void Tally::Text(std::string_view block, const std::string& name, Position& at) {
  std::size_t start = 0;
  for (;;) {
    // Most lines end in LF or CR LF, with no other CR: found in one pass.
    std::size_t end = start + FirstOf(block.data() + start, block.size() - start, '\r', '\n');
    bool single = true;
    if (end < block.size() && block[end] == '\r') {
      if (end + 1 < block.size() && block[end + 1] == '\n') {
        ++end;
      } else {
        single = false;
        end = block.find('\n', end);
      }
    }
    if (end >= block.size()) {
      Carry(block.substr(start), name, at);
      return;
    }
    if (single && at.form == systemlog::Form::Lines && at.lines > 0 && at.carry.empty() &&
        !at.overlong) {  // the commonest line: a plain log's, all of it in the block
      std::string_view line = block.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Record(line, name, ++at.lines);
    } else if (at.form == systemlog::Form::Export && at.lines > 0 && at.carry.empty() &&
               !at.overlong) {  // an export's line: a field, CRs and all
      ++at.lines;
      if (at.exported.Line(block.substr(start, end - start))) Exported(name, at);
    } else if (at.carry.empty() && !at.overlong) {
      Whole(block.substr(start, end - start), name, at, single);
    } else {
      Carry(block.substr(start, end - start), name, at);
      if (!SkippedOverlong(name, at)) Whole(at.carry, name, at);
      at.carry.clear();
    }
    start = end + 1;
  }
}

void Tally::End(const std::string& name, Position& at) {
  fileComputer_ = at.computer;
  if (!SkippedOverlong(name, at) && !at.carry.empty()) {
    Whole(at.carry, name, at);
    at.carry.clear();
  }
  if (at.form == systemlog::Form::Export && at.exported.End()) Exported(name, at);
}

void Tally::Absorb(const Tally& part, long long before) {
  summary.Merge(part.summary);
  users.Merge(part.users);
  others += part.others;
  for (const auto& [file, line] : part.unreadable.first) {
    if (unreadable.first.size() < Unreadable::kListed)
      unreadable.first.emplace_back(file, before + line);
  }
  unreadable.count += part.unreadable.count;
}

}  // namespace report
