#include "report/Output.h"

#include "base/decimal.h"
#include "base/utf8.h"
#include "report/Days.h"
#include "report/Doubts.h"

namespace report {

namespace {

std::string Padded(long long v, int width) {
  return base::Decimal<std::string>(v, width);
}

std::string Two(int v) {
  return Padded(v, 2);
}

std::string Time(const Moment& m) {
  return Two(m.hour) + ":" + Two(m.minute) + ":" + Two(m.second);
}

// The table's columns: with the single spaces between them, 79 characters,
// so that no 80-column terminal wraps a row.
constexpr std::size_t kComputer = 16, kRecords = 7, kSeen = 16, kUser = 12, kThresholds = 7;

std::string Seen(const Moment& m) {
  return IsoDate(m) + " " + Two(m.hour) + ":" + Two(m.minute);
}

// `, "doubts": [...]` where there are any.
std::string DoubtsField(unsigned doubts) {
  if (doubts == 0) return {};
  return ", \"doubts\": [" + DoubtNames(doubts, ", ", "\"") + "]";
}

std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Whether the output is a terminal's (see ForTerminal).
bool terminal = false;

bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that show nothing, or break a line, where a name is shown.
bool IsInvisible(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x2060 && c <= 0x2064) || c == 0x061C || c == 0xFEFF || c == 0x00AD;
}

}  // namespace

void ForTerminal(bool on) {
  terminal = on;
}

std::string Number(long long v) {
  return base::Decimal<std::string>(v);
}

std::string IsoDate(const Moment& m) {
  return Padded(m.year, 4) + "-" + Two(m.month) + "-" + Two(m.day);
}

std::string IsoDateTime(const Moment& m) {
  return IsoDate(m) + "T" + Time(m);
}

std::string CsvCell(std::string_view text) {
  std::string cell = terminal ? Shown(text) : std::string(text);
  // A formula may follow spaces: a spreadsheet skips them.
  const std::size_t first = cell.find_first_not_of(' ');
  const char lead = first == std::string::npos ? '\0' : cell[first];
  if (lead == '=' || lead == '+' || lead == '-' || lead == '@' || lead == '\t' || lead == '\r') {
    cell.insert(cell.begin(), '\'');
  }
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
    } else if (u < 0x20 || u == 0x7F) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
      ++i;
    } else if (u < 0x80) {
      out += c;
      ++i;
    } else {
      // C1 controls always, and for a terminal the characters it would
      // turn around or show as nothing, as \u escapes: the same value.
      const std::size_t start = i;
      const char32_t code = base::NextUtf8(text, i);
      const bool valid = !(code == 0xFFFD && i - start == 1);
      if (valid && ((code >= 0x80 && code <= 0x9F) ||
                    (terminal && (IsBidiControl(code) || IsInvisible(code))))) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
      } else {
        out.append(text.substr(start, i - start));
      }
    }
  }
  return out + "\"";
}

std::size_t CellWidth(char32_t c) {
  // Combining marks and zero-width characters take no cell of their own.
  static constexpr char32_t kZero[][2] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
      {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
      {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
  // East Asian wide and fullwidth characters take two.
  static constexpr char32_t kWide[][2] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  if (c < 0x300) return 1;
  for (const auto& r : kZero) {
    if (c >= r[0] && c <= r[1]) return 0;
  }
  for (const auto& r : kWide) {
    if (c >= r[0] && c <= r[1]) return 2;
  }
  return 1;
}

namespace {

// What no byte of plain text holds: a C0 control, DEL, a C1 control's or a
// bidirectional control's lead byte (0xC2, 0xE2), or a byte of no UTF-8
// character (0x80 and up, checked character by character). Most fields have
// none of them and are shown as they are.
bool MayNeedEscapes(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || u >= 0x80) return true;
  }
  return false;
}

// One character of the text at i, moved past: as it is shown (the escape,
// or the bytes themselves) and the cells it takes.
struct Shape {
  std::string_view bytes;
  std::string escape;  // empty: the bytes stand for themselves
  std::size_t cells;
};

Shape NextShape(std::string_view text, std::size_t& i) {
  static const char kHex[] = "0123456789abcdef";
  const std::size_t start = i;
  const char32_t c = base::NextUtf8(text, i);
  const std::string_view bytes = text.substr(start, i - start);
  std::string escape;
  if (c == 0xFFFD && !(bytes.size() == 3 && bytes == "\xEF\xBF\xBD")) {
    const auto u = static_cast<unsigned char>(bytes[0]);  // a byte of no character
    escape = {'\\', 'x', kHex[u >> 4], kHex[u & 0xF]};
  } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    escape = {'\\', 'x', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
  } else if (IsBidiControl(c) || IsInvisible(c)) {
    escape = {'\\',         'u', kHex[(c >> 12) & 0xF], kHex[(c >> 8) & 0xF], kHex[(c >> 4) & 0xF],
              kHex[c & 0xF]};
  }
  const std::size_t cells = escape.empty() ? CellWidth(c) : escape.size();
  return {bytes, std::move(escape), cells};
}

}  // namespace

std::string Shown(std::string_view text) {
  if (!MayNeedEscapes(text)) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const Shape shape = NextShape(text, i);
    if (shape.escape.empty()) {
      out.append(shape.bytes);
    } else {
      out += shape.escape;
    }
  }
  return out;
}

std::size_t Cells(std::string_view text) {
  std::size_t cells = 0;
  for (std::size_t i = 0; i < text.size();) cells += NextShape(text, i).cells;
  return cells;
}

std::string Fit(std::string_view text, std::size_t width) {
  const std::size_t cells = Cells(text);
  if (cells <= width) return Shown(text) + std::string(width - cells, ' ');
  // Whole characters (with the marks that follow them) and whole escapes
  // while they leave a cell for the ellipsis; a wide one or an escape that
  // does not fit leaves spaces.
  std::string out;
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Shape shape = NextShape(text, i);
    if (used + shape.cells > width - 1) break;
    used += shape.cells;
    if (shape.escape.empty()) {
      out.append(shape.bytes);
    } else {
      out += shape.escape;
    }
  }
  return out + "\u2026" + std::string(width - 1 - used, ' ');
}

std::string Thresholds(const ComputerSummary& s) {
  std::string out;
  for (std::size_t t = 1; t < s.thresholds.size(); ++t) {
    if (!s.thresholds[t]) continue;
    if (!out.empty()) out += ' ';
    out += Number(static_cast<long long>(t));
  }
  return out;
}

std::string FormatSummary(const std::vector<ComputerSummary>& rows, long long records,
                          Format format) {
  std::string out;
  if (format == Format::Table) {
    out += Fit("COMPUTER", kComputer) + " " + Right("RECORDS", kRecords) + " " +
           Fit("FIRST SEEN", kSeen) + " " + Fit("LAST SEEN", kSeen) + " " +
           Fit("LAST USER", kUser) + " " + "BELOW %\n";
    for (const ComputerSummary& r : rows) {
      std::string line = Fit(r.computer, kComputer) + " " + Right(Number(r.records), kRecords) +
                         " " + Seen(r.firstSeen) + " " + Seen(r.lastSeen) + " " +
                         Fit(r.lastUser, kUser) + " " + Fit(Thresholds(r), kThresholds);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    out += Number(records) + (records == 1 ? " record" : " records") + " from " +
           Number(static_cast<long long>(rows.size())) +
           (rows.size() == 1 ? " computer" : " computers");
    if (!rows.empty()) {
      Moment first = rows[0].firstSeen, last = rows[0].lastSeen;
      for (const ComputerSummary& r : rows) {
        if (r.firstSeen < first) first = r.firstSeen;
        if (last < r.lastSeen) last = r.lastSeen;
      }
      out += ", " + Seen(first) + " to " + Seen(last);
    }
    out += "\n";
  } else if (format == Format::Csv) {
    out += "computer,records,first_seen,last_seen,last_user,thresholds\r\n";
    for (const ComputerSummary& r : rows) {
      out += CsvCell(r.computer) + "," + Number(r.records) + "," + IsoDateTime(r.firstSeen) + "," +
             IsoDateTime(r.lastSeen) + "," + CsvCell(r.lastUser) + "," + CsvCell(Thresholds(r)) +
             "\r\n";
    }
  } else {
    out += "[";
    bool first = true;
    for (const ComputerSummary& r : rows) {
      std::string thresholds;
      for (std::size_t t = 1; t < r.thresholds.size(); ++t) {
        if (!r.thresholds[t]) continue;
        if (!thresholds.empty()) thresholds += ',';
        thresholds += Number(static_cast<long long>(t));
      }
      out += std::string(first ? "\n" : ",\n") + "  {\"computer\": " + JsonString(r.computer) +
             ", \"records\": " + Number(r.records) + ", \"first_seen\": \"" +
             IsoDateTime(r.firstSeen) + "\", \"last_seen\": \"" + IsoDateTime(r.lastSeen) +
             "\", \"last_user\": " + JsonString(r.lastUser) + ", \"thresholds\": [" + thresholds +
             "]" + DoubtsField(r.doubts) + "}";
      first = false;
    }
    out += rows.empty() ? "]\n" : "\n]\n";
  }
  return out;
}

std::string FormatUsers(const std::vector<UserSummary>& rows, long long records, Format format) {
  constexpr std::size_t kName = 30, kComputers = 9;
  std::string out;
  if (format == Format::Table) {
    out += Fit("USER", kName) + " " + Right("RECORDS", kRecords) + " " +
           Right("COMPUTERS", kComputers) + " " + Fit("FIRST SEEN", kSeen) + " LAST SEEN\n";
    for (const UserSummary& r : rows) {
      out += Fit(r.user, kName) + " " + Right(Number(r.records), kRecords) + " " +
             Right(Number(static_cast<long long>(r.computers)), kComputers) + " " +
             Seen(r.firstSeen) + " " + Seen(r.lastSeen) + "\n";
    }
    out += Number(records) + (records == 1 ? " record" : " records") + " from " +
           Number(static_cast<long long>(rows.size())) + (rows.size() == 1 ? " user" : " users") +
           "\n";
  } else if (format == Format::Csv) {
    out += "user,records,computers,first_seen,last_seen\r\n";
    for (const UserSummary& r : rows) {
      out += CsvCell(r.user) + "," + Number(r.records) + "," +
             Number(static_cast<long long>(r.computers)) + "," + IsoDateTime(r.firstSeen) + "," +
             IsoDateTime(r.lastSeen) + "\r\n";
    }
  } else {
    out += "[";
    bool first = true;
    for (const UserSummary& r : rows) {
      out += std::string(first ? "\n" : ",\n") + "  {\"user\": " + JsonString(r.user) +
             ", \"records\": " + Number(r.records) +
             ", \"computers\": " + Number(static_cast<long long>(r.computers)) +
             ", \"first_seen\": \"" + IsoDateTime(r.firstSeen) + "\", \"last_seen\": \"" +
             IsoDateTime(r.lastSeen) + "\"}";
      first = false;
    }
    out += rows.empty() ? "]\n" : "\n]\n";
  }
  return out;
}

std::string FormatNow(const Overview& o, Format format) {
  const std::string from = IsoDate(DayOf(o.last - (kWeek - 1))), to = IsoDate(DayOf(o.last));
  const auto weeks = [](const NowRow& row, char between, char none) {
    std::string text;
    for (const int n : row.Weeks()) {
      if (between != 0 && !text.empty()) text += between;
      text += n == 0 && none != 0 ? none : char('0' + n);
    }
    return text;
  };
  std::string out;
  if (format == Format::Table) {
    constexpr std::size_t kDays = 4, kBelow = 5, kSince = 11, kNew = 3, kWeeks = 8, kDoubt = 13;
    out += Fit("COMPUTER", kComputer) + " " + Right("DAYS", kDays) + " " + Right("BELOW", kBelow) +
           " " + Fit("SHORT SINCE", kSince) + " " + Fit("NEW", kNew) + " " +
           Fit("LAST USER", kUser) + " " + Fit("8 WEEKS", kWeeks) + " DOUBT\n";
    for (const NowRow& row : o.now) {
      std::string line =
          Fit(row.computer->computer, kComputer) + " " + Right(Number(row.daysShort), kDays) + " " +
          Right(Number(row.lowest), kBelow) + " " + Fit(IsoDate(DayOf(row.shortSince)), kSince) +
          " " + Fit(row.isNew ? "new" : "", kNew) + " " + Fit(row.computer->lastUser, kUser) + " " +
          weeks(row, 0, '.') + " " + Fit(DoubtNames(row.computer->doubts, ","), kDoubt);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    const auto figures = [](const WeekFigures& w) {
      return Number(w.shortNow) + (w.shortNow == 1 ? " computer" : " computers") + " short, " +
             Number(w.fresh) + " new, " + Number(w.recovered) + " recovered";
    };
    out += from + " to " + to + ": " + figures(o.thisWeek) +
           "; the week before: " + figures(o.lastWeek) + "\n";
  } else if (format == Format::Csv) {
    out += "computer,days_short,lowest_threshold,short_since,new,last_user,weeks,doubts\r\n";
    for (const NowRow& row : o.now) {
      out += CsvCell(row.computer->computer) + "," + Number(row.daysShort) + "," +
             Number(row.lowest) + "," + IsoDate(DayOf(row.shortSince)) + "," +
             (row.isNew ? "1" : "0") + "," + CsvCell(row.computer->lastUser) + "," +
             weeks(row, ' ', 0) + "," + DoubtNames(row.computer->doubts, " ") + "\r\n";
    }
  } else {
    const auto figures = [](const WeekFigures& w) {
      return "{\"short\": " + Number(w.shortNow) + ", \"new\": " + Number(w.fresh) +
             ", \"recovered\": " + Number(w.recovered) + "}";
    };
    out += "{\"from\": \"" + from + "\", \"to\": \"" + to +
           "\", \"this_week\": " + figures(o.thisWeek) +
           ", \"week_before\": " + figures(o.lastWeek) + ", \"computers\": [";
    bool first = true;
    for (const NowRow& row : o.now) {
      out += std::string(first ? "\n" : ",\n") +
             "  {\"computer\": " + JsonString(row.computer->computer) +
             ", \"days_short\": " + Number(row.daysShort) +
             ", \"lowest_threshold\": " + Number(row.lowest) + ", \"short_since\": \"" +
             IsoDate(DayOf(row.shortSince)) + "\", \"new\": " + (row.isNew ? "true" : "false") +
             ", \"last_user\": " + JsonString(row.computer->lastUser) + ", \"weeks\": [" +
             weeks(row, ',', 0) + "]" + DoubtsField(row.computer->doubts) + "}";
      first = false;
    }
    out += o.now.empty() ? "]}\n" : "\n]}\n";
  }
  return out;
}

std::string RecordWriter::Begin() const {
  switch (format_) {
    case Format::Table:
      return Fit("DATE", 10) + " " + Fit("TIME", 8) + " " + Fit("COMPUTER", kComputer) + " " +
             Fit("USER", 30) + " BELOW %\n";
    case Format::Csv:
      return "date,time,computer,user,threshold\r\n";
    case Format::Json:
      return "[";
    case Format::Html:  // the page is a summary only
      break;
  }
  return {};
}

std::string RecordWriter::Row(const Record& r) {
  std::string out;
  switch (format_) {
    case Format::Table:
      out = IsoDate(r.when) + " " + Time(r.when) + " " + Fit(r.computer, kComputer) + " " +
            Fit(r.user, 30) + " " + Number(r.threshold) + "\n";
      break;
    case Format::Csv:
      out = IsoDate(r.when) + "," + Time(r.when) + "," + CsvCell(r.computer) + "," +
            CsvCell(r.user) + "," + Number(r.threshold) + "\r\n";
      break;
    case Format::Json:
      out = std::string(first_ ? "\n" : ",\n") + "  {\"time\": \"" + IsoDateTime(r.when) +
            "\", \"computer\": " + JsonString(r.computer) + ", \"user\": " + JsonString(r.user) +
            ", \"threshold\": " + Number(r.threshold) + DoubtsField(r.doubts) + "}";
      break;
    case Format::Html:
      break;
  }
  first_ = false;
  return out;
}

std::string RecordWriter::End() const {
  if (format_ == Format::Json) return first_ ? "]\n" : "\n]\n";
  return {};
}

}  // namespace report
