#include "report/Output.h"

#include "base/decimal.h"
#include "base/utf8.h"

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

std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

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
  std::string cell(text);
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
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 0xF];
    } else {
      out += c;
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

bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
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
  } else if (IsBidiControl(c)) {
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
             "]}";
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
            ", \"threshold\": " + Number(r.threshold) + "}";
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
