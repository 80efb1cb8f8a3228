// The report's reading of a log that any user can append to: fuzzed text cut
// into lines as the report cuts them, each line read (as UTF-8, or in a code
// page: Windows-1252 built in, Shift_JIS through the system's converter),
// its fields checked, and the names as the terminal, CSV and JSON show them.
// Checked: nothing a line holds reaches the terminal as a control, a
// direction or an invisible character, a field read as UTF-8 lies inside its
// line, every record's moment and threshold are in range. The same text is
// also read as a whole log (NULs and all, in two blocks) and looked at as
// the report looks at a fleet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "report/Days.h"
#include "report/Decoder.h"
#include "report/Doubts.h"
#include "report/Html.h"
#include "report/LogReader.h"
#include "report/Options.h"
#include "report/Output.h"
#include "report/Overview.h"
#include "report/SystemLog.h"
#include "report/Tally.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// No C0 control, DEL, C1 control, bidirectional override or character that
// shows nothing in terminal text.
void CheckShown(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    Check(c >= 0x20 && c != 0x7F);
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      Check(d < 0x80 || d > 0x9F);
    }
    if (c == 0xE2 && i + 2 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      const auto e = static_cast<unsigned char>(text[i + 2]);
      Check(!(d == 0x80 && e >= 0xAA && e <= 0xAE) && !(d == 0x81 && e >= 0xA6 && e <= 0xA9));
      Check(!(d == 0x80 && ((e >= 0x8B && e <= 0x8F) || e == 0xA8 || e == 0xA9)));
      Check(!(d == 0x81 && e >= 0xA0 && e <= 0xA4));
    }
    if (c == 0xC2 && i + 1 < text.size()) Check(static_cast<unsigned char>(text[i + 1]) != 0xAD);
    if (c == 0xEF && i + 2 < text.size()) {
      Check(!(static_cast<unsigned char>(text[i + 1]) == 0xBB &&
              static_cast<unsigned char>(text[i + 2]) == 0xBF));
    }
  }
}

bool Inside(std::string_view field, std::string_view text) {
  return field.empty() ||
         (field.data() >= text.data() && field.data() + field.size() <= text.data() + text.size());
}

// The line as a system log's entry: a syslog line's message lies inside it,
// a JSON entry's message is no longer than the line (escapes only shorten).
void ReadAsEntry(std::string_view line, report::systemlog::ExportReader& exported) {
  using report::systemlog::Entry;
  std::string_view message, host;
  if (report::systemlog::SyslogLine(line, message, host) == Entry::Ours) {
    Check(Inside(message, line) && Inside(host, line));
  }
  std::string json;
  report::Sender sender;
  if (report::systemlog::JsonLine(line, json, sender) == Entry::Ours) {
    Check(json.size() <= line.size());
    report::SenderDoubts(sender, line.substr(0, 16), 0);
  }
  if (exported.Line(line) && exported.Closed() == Entry::Ours) {
    Check(exported.Message().size() <= (1u << 20));
  }
}

void ReadAll(std::string_view text, report::LineResult& result) {
  report::systemlog::ExportReader exported;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() <= report::kLongestLine) {
      report::ReadLine(line, result);
      Check(result.count <= result.records.size());
      for (std::size_t i = 0; i < result.count; ++i) {
        const report::Record& r = result.records[i];
        Check(r.threshold >= 1 && r.threshold <= 99);
        Check(r.when.month >= 1 && r.when.month <= 12 && r.when.day >= 1 && r.when.day <= 31);
        Check(r.when.hour <= 23 && r.when.minute <= 59 && r.when.second <= 60);
        if (result.converted.empty()) Check(Inside(r.user, line) && Inside(r.computer, line));
        for (const std::string_view name : {r.user, r.computer}) {
          CheckShown(report::Shown(name));
          for (const std::size_t width : {1u, 2u, 12u, 16u, 30u}) {
            const std::string cell = report::Fit(name, width);
            CheckShown(cell);
          }
          const std::string json = report::JsonString(name);
          for (std::size_t k = 0; k < json.size(); ++k) {
            const auto c = static_cast<unsigned char>(json[k]);
            Check(c >= 0x20 && c != 0x7F);
            // No C1 control raw: a valid one is written as \u.
            if (c == 0xC2 && k + 1 < json.size()) {
              const auto d = static_cast<unsigned char>(json[k + 1]);
              Check(d < 0x80 || d > 0x9F);
            }
          }
          report::CsvCell(name);
          report::Skeleton(report::Fold(name));
        }
      }
    }
    CheckShown(report::Shown(line));
    ReadAsEntry(line, exported);
    start = end + 1;
  }
  exported.End();
}

// The text as one log read in two blocks, then the fleet it makes.
void ReadAsLog(std::string_view text) {
  report::Options options;
  options.today = report::DayNumber({2026, 12, 18, 0, 0, 0});
  report::Tally tally(options);
  report::Tally::Position at;
  at.computer = report::ComputerOfLogName(text.substr(0, 24));
  const std::size_t half = text.size() / 2;
  tally.Block(text.substr(0, half), "fuzz", at);
  tally.Block(text.substr(half), "fuzz", at);
  tally.End("fuzz", at);
  std::vector<report::ComputerSummary> rows = tally.summary.Rows();
  const report::Overview o = report::Look(rows, tally.summary.HistoryBegins(options.today + 1),
                                          options.filter, options.today);
  Check(o.first <= o.last && o.computersPerDay.size() == std::size_t(o.last - o.first + 1));
  for (const report::NowRow& row : o.now) {
    Check(row.daysShort >= 1 && row.daysShort <= 7 && row.shortSince <= o.last);
  }
  report::FormatNow(o, report::Format::Table);
  report::FormatHtml(rows, tally.summary.Records(), o, report::PageLines{});

  // The same halves tallied apart and added up, as a large file's stretches
  // are, per computer and per user.
  for (const bool byUser : {false, true}) {
    options.byUser = byUser;
    report::Tally first(options), second(options);
    report::Tally::Position firstAt, secondAt;
    first.Block(text.substr(0, half), "fuzz", firstAt);
    first.End("fuzz", firstAt);
    second.Block(text.substr(half), "fuzz", secondAt);
    second.End("fuzz", secondAt);
    first.Absorb(second, firstAt.lines);
    long long records = 0;
    if (byUser) {
      for (const report::UserSummary& u : first.users.Rows()) {
        Check(u.records >= 1 && u.computers >= 1 &&
              static_cast<long long>(u.computers) <= u.records);
        records += u.records;
      }
    } else {
      for (const report::ComputerSummary& r : first.summary.Rows()) {
        Check(r.records >= 1 && r.doubted <= r.records);
        records += r.records;
      }
      Check(records == first.summary.Records());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the code page of names that are not UTF-8.
  static const std::unique_ptr<report::Decoder> shiftJis = report::Decoder::Open("SHIFT_JIS");
  static report::Cp1252Decoder cp1252;
  report::LineResult result;
  result.decoder = (data[0] & 1) != 0 && shiftJis ? shiftJis.get() : &cp1252;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ReadAll(text, result);
  ReadAsLog(text);
  report::Moment day;
  report::ParseIsoDate(text.substr(0, 10), day);
  return 0;
}
