#include "report/Html.h"

#include "base/decimal.h"

#include <algorithm>
#include <array>

#include "report/Days.h"
#include "report/Doubts.h"
#include "report/Output.h"

namespace report {

namespace {

// The page's geometry, in SVG user units (pixels at 100 %; each picture
// takes the window's width).
constexpr int kWidth = 1200;
constexpr int kLeft = 56, kRight = 16;  // the fleet picture's margins
constexpr int kBarsHeight = 160, kBarsTop = 12, kBarsBottom = 30;
constexpr int kLabel = 168;               // the strips' name column
constexpr int kRow = 12, kStripTop = 30;  // a strip's height; the scale above them
constexpr int kDayCell = 3;               // a day in a row's 8-week picture

// How far below: the lowest threshold a computer crossed that day, in five
// steps from the worst (threshold 5 % or lower) to the mildest.
constexpr int BandOf(int threshold) {
  if (threshold <= 5) return 0;
  if (threshold <= 10) return 1;
  if (threshold <= 20) return 2;
  if (threshold < 50) return 3;
  return 4;
}
// By a table for the thresholds a record carries (no branch to mispredict
// day after day).
int Band(int threshold) {
  static constexpr auto kBandOf = [] {
    std::array<std::uint8_t, 100> bands{};
    for (int t = 0; t < 100; ++t) bands[std::size_t(t)] = std::uint8_t(BandOf(t));
    return bands;
  }();
  return threshold >= 0 && threshold < 100 ? kBandOf[std::size_t(threshold)] : BandOf(threshold);
}
constexpr const char* kBands[5] = {"threshold 5 % or lower", "threshold 6 to 10 %",
                                   "threshold 11 to 20 %", "threshold 21 to 49 %",
                                   "threshold 50 % or higher"};

std::string Fixed(double v) {  // one decimal, no locale
  const long long tenths = static_cast<long long>(v * 10 + (v < 0 ? -0.5 : 0.5));
  const long long whole = tenths / 10, part = (tenths < 0 ? -tenths : tenths) % 10;
  std::string text = Number(whole);
  if (part != 0) {
    text += '.';
    text += Number(part);
  }
  return text;
}

constexpr char kStyle[] = R"(
:root { color-scheme: light dark; --ink: #1b1f24; --paper: #ffffff; --muted: #5b6570;
  --rule: #d0d7de; --bar: #3b6ea8; --week: #fff3c4; --frame: #eef1f4; --b0: #7f0000;
  --b1: #c0392b; --b2: #e67e22; --b3: #f1c40f; --b4: #9fb8c8; --doubt: #8a4b00; }
@media (prefers-color-scheme: dark) { :root { --ink: #e6edf3; --paper: #0d1117;
  --muted: #9aa4ae; --rule: #30363d; --bar: #6ea8e6; --week: #3a3320; --frame: #1c2128;
  --b0: #ff4d88; --b1: #ff8a3d; --b2: #ffd23d; --b3: #a5c8e4; --b4: #5d7383;
  --doubt: #f0b35a; } }
@media print { :root { --ink: #000; --paper: #fff; --muted: #444; --rule: #999; }
  body { margin: 0; } section { break-inside: avoid-page; } }
body { font: 14px/1.4 system-ui, sans-serif; color: var(--ink); background: var(--paper);
  margin: 24px; }
h1 { font-size: 20px; margin: 0 0 4px; } h2 { font-size: 16px; margin: 24px 0 8px; }
p.sum, .muted { color: var(--muted); }
svg.fit { display: block; width: 100%; height: auto; }
svg.week { display: inline; vertical-align: middle; }
.week path { stroke-width: 12px; } .runs path { stroke-width: 10px; }
svg text { fill: var(--muted); font: 11px system-ui, sans-serif; }
svg .axis { stroke: var(--rule); } .bar { fill: var(--bar); } .band { fill: var(--week); }
.frame { fill: var(--frame); } .name { fill: var(--ink); }
.t0 { stroke: var(--b0); fill: var(--b0); } .t1 { stroke: var(--b1); fill: var(--b1); }
.t2 { stroke: var(--b2); fill: var(--b2); } .t3 { stroke: var(--b3); fill: var(--b3); }
.t4 { stroke: var(--b4); fill: var(--b4); }
.doubt { color: var(--doubt); }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { text-align: left; padding: 2px 10px 2px 0; border-bottom: 1px solid var(--rule); }
td.n, th.n { text-align: right; }
)";

std::string Attribute(const char* name, double value) {
  return std::string(" ") + name + "=\"" + Fixed(value) + "\"";
}

// A date without its time: "2026-12-18 08:14:03".
std::string Seen(const Moment& m) {
  std::string text = IsoDateTime(m);
  text[10] = ' ';
  return text;
}

std::string Day(int day) {
  return IsoDate(DayOf(day));
}

// Text from a log for a page: escaped as a terminal shows it (controls,
// direction and invisible characters as \x or \u), then for HTML.
std::string Cell(std::string_view text) {
  return HtmlText(Shown(text));
}

// A row's doubts in words, for a table's cell; nothing where there is none.
std::string DoubtCell(unsigned doubts) {
  if (doubts == 0) return {};
  return "<span class=\"doubt\">" + HtmlText(DoubtsInWords(doubts)) + "</span>";
}

std::string Plural(long long n, const char* one, const char* many) {
  return Number(n) + " " + (n == 1 ? one : many);
}

// The scale of a picture of days `first` to `last` drawn from x0 over
// `width`: month ticks (year ticks past two years) at `y` with labels
// below them, and the last 7 days as a band `height` high from `top`.
std::string Scale(int first, int last, double x0, double width, int top, int height, int labelY) {
  const double day = width / (last - first + 1);
  std::string out;
  const double band = x0 + std::max(0, last - (kWeek - 1) - first) * day;
  out += "<rect class=\"band\"" + Attribute("x", band) + Attribute("y", top) +
         Attribute("width", x0 + width - band) + Attribute("height", height) + "/>\n";
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const bool years = last - first > 730;
  for (int d = first; d <= last; ++d) {
    const Moment m = DayOf(d);
    if (m.day != 1 || (years && m.month != 1)) continue;
    const double x = x0 + (d - first) * day;
    out += "<line class=\"axis\"" + Attribute("x1", x) + Attribute("y1", top) + Attribute("x2", x) +
           Attribute("y2", top + height) + "/>";
    const std::string label = years || m.month == 1
                                  ? (years ? Number(m.year) : std::string("Jan ") + Number(m.year))
                                  : kMonths[m.month - 1];
    // A label that the picture's end would cut is left out; the tick stays.
    if (x + 2 + 7 * double(label.size()) > x0 + width) continue;
    out += "<text" + Attribute("x", x + 2) + Attribute("y", labelY) + ">" + label + "</text>\n";
  }
  return out;
}

// One path a band: each run of days one stroke at y, drawn in days from
// `first` (the picture holding it scales days to its width); a run's start
// is written as the step from the end of the one before it. Appended to
// `out`, a band at a time (the runs found again for each: no text built
// apart).
void Runs(std::string& out, const ShortDay* days, std::size_t count, int first, int y) {
  struct Run {
    int band, start, length;
  };
  // The runs in order, then sorted by band (keeping their order within
  // one).
  std::vector<Run> found, runs;
  found.reserve(count);
  std::size_t inBand[6] = {};
  for (std::size_t i = 0; i < count;) {
    const int band = Band(days[i].lowest);
    std::size_t j = i + 1;
    while (j < count && days[j].day == days[j - 1].day + 1 && Band(days[j].lowest) == band) ++j;
    found.push_back({band, days[i].day - first, days[j - 1].day - days[i].day + 1});
    ++inBand[band + 1];
    i = j;
  }
  for (int band = 1; band < 6; ++band) inBand[band] += inBand[band - 1];
  const std::size_t bandStart[6] = {inBand[0], inBand[1], inBand[2],
                                    inBand[3], inBand[4], inBand[5]};
  runs.resize(found.size());
  for (const Run& run : found) runs[inBand[run.band]++] = run;
  // A step's text is put together in a few bytes and appended at once.
  for (int band = 0; band < 5; ++band) {
    if (bandStart[band] == bandStart[band + 1]) continue;
    out += "<path class=\"t";
    base::AppendDecimal(out, band);
    out += "\" d=\"";
    bool open = false;
    int end = 0;
    for (std::size_t k = bandStart[band]; k < bandStart[band + 1]; ++k) {
      const Run& run = runs[k];
      char step[3 * base::kLongestDecimal + 4];
      char* p = step;
      if (!open) {
        *p++ = 'M';
        p = base::PutDecimal(p, run.start);
        *p++ = ' ';
        p = base::PutDecimal(p, y);
        open = true;
      } else {
        *p++ = 'm';
        p = base::PutDecimal(p, run.start - end);
        *p++ = ' ';
        *p++ = '0';
      }
      *p++ = 'h';
      p = base::PutDecimal(p, run.length);
      out.append(step, std::size_t(p - step));
      end = run.start + run.length;
    }
    out += "\"/>";
  }
}

// A picture inside a picture whose user units are days across and pixels
// down: `days` wide, drawn over `width` from x.
std::string DaysFrame(double x, int y, double width, int height, int days, const char* kind) {
  return "<svg class=\"" + std::string(kind) + "\"" + Attribute("x", x) + Attribute("y", y) +
         Attribute("width", width) + Attribute("height", height) + " viewBox=\"0 0 " +
         Number(days) + " " + Number(height) + "\" preserveAspectRatio=\"none\">";
}

std::string Legend() {
  std::string out = "<p class=\"muted\">Colour: the lowest threshold crossed that day. ";
  for (int b = 0; b < 5; ++b) {
    out += "<svg class=\"week\" width=\"12\" height=\"12\" aria-hidden=\"true\"><rect class=\"t" +
           Number(b) + "\" width=\"12\" height=\"12\"/></svg> " + kBands[b] +
           (b < 4 ? " &#160; " : "");
  }
  return out + "</p>\n";
}

void ShortNow(std::string& out, const Overview& o) {
  out += "<section aria-labelledby=\"now\">\n<h2 id=\"now\">Short of space now: " +
         Day(o.last - (kWeek - 1)) + " to " + Day(o.last) + "</h2>\n<p>";
  out += Plural(o.thisWeek.shortNow, "computer", "computers") +
         " short (the week before: " + Number(o.lastWeek.shortNow) + "), " +
         Number(o.thisWeek.fresh) + " of them new (" + Number(o.lastWeek.fresh) + "), " +
         Number(o.thisWeek.recovered) + " recovered (" + Number(o.lastWeek.recovered) + ").</p>\n";
  if (o.now.empty()) {
    out += "<p class=\"muted\">No computer was short of space in these 7 days.</p>\n</section>\n";
    return;
  }
  out +=
      "<p class=\"muted\">Worst first: the lowest threshold crossed, then the most days short. "
      "Short since: the first day after its last 14 days without a record. New: no record in the "
      "4 weeks before.</p>\n<table>\n<thead><tr><th>Computer</th><th class=\"n\">Days short of "
      "7</th><th class=\"n\">Lowest threshold</th><th>Short since</th><th>New</th><th>Last "
      "user</th><th>The last 8 weeks</th><th>Doubt</th></tr></thead>\n<tbody>\n";
  const int pictureFirst = o.last - (kPictureWeeks * kWeek - 1);
  const int pictureWidth = kPictureWeeks * kWeek * kDayCell;
  // The picture's frame, the same in every row.
  const std::string frame = "<svg class=\"week\" role=\"img\" width=\"" + Number(pictureWidth) +
                            "\" height=\"12\" viewBox=\"0 0 " + Number(kPictureWeeks * kWeek) +
                            " 12\" preserveAspectRatio=\"none\"><title>";
  const std::string rect = " short in the last 8 weeks</title><rect class=\"frame\" width=\"" +
                           Number(kPictureWeeks * kWeek) + "\" height=\"12\"/>";
  std::vector<ShortDay> days;
  for (const NowRow& row : o.now) {
    const ComputerSummary& c = *row.computer;
    days.clear();
    for (std::size_t d = 0; d < row.lowestOn.size(); ++d) {
      if (row.lowestOn[d] != 0)
        days.push_back({pictureFirst + int(d), std::uint8_t(row.lowestOn[d])});
    }
    out += "<tr><td>";
    out += Cell(c.computer);
    out += "</td><td class=\"n\">";
    base::AppendDecimal(out, row.daysShort);
    out += "</td><td class=\"n\">";
    base::AppendDecimal(out, row.lowest);
    out += " %</td><td>";
    out += Day(row.shortSince);
    out += "</td><td>";
    out += row.isNew ? "new" : "";
    out += "</td><td>";
    out += Cell(c.lastUser);
    out += "</td><td>";
    out += frame;
    out += Plural(static_cast<long long>(days.size()), "day", "days");
    out += rect;
    Runs(out, days.data(), days.size(), pictureFirst, 6);
    out += "</svg></td><td>";
    out += DoubtCell(c.doubts);
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
}

void Trend(std::string& out, const Overview& o) {
  const int span = o.last - o.first + 1;
  int most = 1;
  for (const int n : o.computersPerDay) most = std::max(most, n);
  const double plot = kWidth - kLeft - kRight;
  const double step = plot / span;
  const double barWidth = std::max(1.0, step * 0.8);
  const int height = kBarsTop + kBarsHeight + kBarsBottom;
  const int base = kBarsTop + kBarsHeight;
  out +=
      "<section aria-labelledby=\"days\">\n<h2 id=\"days\">Computers short per day</h2>\n"
      "<p class=\"muted\">Each computer counts once a day, however many records it wrote; the "
      "band marks the last 7 days.</p>\n<svg class=\"fit\" role=\"img\" viewBox=\"0 0 " +
      Number(kWidth) + " " + Number(height) + "\" width=\"" + Number(kWidth) + "\" height=\"" +
      Number(height) + "\"><title>Computers short of space per day, " + Day(o.first) + " to " +
      Day(o.last) + "</title>\n";
  out += Scale(o.first, o.last, kLeft, plot, kBarsTop, kBarsHeight, base + 14);
  out += "<line class=\"axis\"" + Attribute("x1", kLeft) + Attribute("y1", base) +
         Attribute("x2", kWidth - kRight) + Attribute("y2", base) + "/>\n";
  out += "<text x=\"" + Number(kLeft - 6) + "\" y=\"" + Number(kBarsTop + 10) +
         "\" text-anchor=\"end\">" + Number(most) + "</text>\n<text x=\"" + Number(kLeft - 6) +
         "\" y=\"" + Number(base) + "\" text-anchor=\"end\">0</text>\n";
  for (int d = 0; d < span; ++d) {
    const int n = o.computersPerDay[std::size_t(d)];
    if (n == 0) continue;
    const double h = std::max(1.0, kBarsHeight * double(n) / double(most));
    out += "<rect class=\"bar\"" + Attribute("x", kLeft + d * step) + Attribute("y", base - h) +
           Attribute("width", barWidth) + Attribute("height", h) + "><title>" + Day(o.first + d) +
           ": " + Plural(n, "computer", "computers") + "</title></rect>\n";
  }
  out += "<text x=\"" + Number(kLeft) + "\" y=\"" + Number(base + 28) + "\">" + Day(o.first) +
         "</text>\n<text x=\"" + Number(kWidth - kRight) + "\" y=\"" + Number(base + 28) +
         "\" text-anchor=\"end\">" + Day(o.last) + "</text>\n</svg>\n</section>\n";
}

void Recovered(std::string& out, const Overview& o) {
  out +=
      "<section aria-labelledby=\"recovered\">\n<h2 id=\"recovered\">Recovered: no record for 14 "
      "days</h2>\n";
  if (o.recovered.empty()) {
    out += "<p class=\"muted\">No computer recovered in the last 8 weeks.</p>\n";
  } else {
    out +=
        "<table>\n<thead><tr><th>Computer</th><th>Last short</th><th class=\"n\">Records</th>"
        "</tr></thead>\n<tbody>\n";
    for (const RecoveredRow& r : o.recovered) {
      out += "<tr><td>" + Cell(r.computer->computer) + "</td><td>" + Day(r.lastDay) +
             "</td><td class=\"n\">" + Number(r.computer->records) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  if (o.recoveredEarlier > 0) {
    out += "<p class=\"muted\">And " + Plural(o.recoveredEarlier, "computer", "computers") +
           " whose last record is more than 8 weeks old.</p>\n";
  }
  out += "</section>\n";
}

// How many computers each kind of doubt marks: " 2 computers: dated ...".
std::string DoubtCounts(const Overview& o) {
  std::string out;
  for (int bit = 0; bit < kDoubtKinds; ++bit) {
    const long long n = o.doubtedComputers[std::size_t(bit)];
    if (n == 0) continue;
    out += ' ';
    out += Plural(n, "computer", "computers");
    out += ": ";
    out += DoubtWords(bit);
    out += '.';
  }
  return out;
}

void Doubted(std::string& out, const Overview& o) {
  constexpr std::size_t kListed = 500;
  out +=
      "<section aria-labelledby=\"doubt\">\n<h2 id=\"doubt\">Records to doubt</h2>\n"
      "<p class=\"muted\">Whoever can write to a log or send to the system's log can forge a "
      "record. These are counted above as they are; check them before acting on them.";
  out += DoubtCounts(o);
  out += "</p>\n";
  if (o.doubted.empty()) {
    out += "<p class=\"muted\">None.</p>\n</section>\n";
    return;
  }
  out +=
      "<table>\n<thead><tr><th>Computer</th><th>Why</th><th class=\"n\">Records</th><th>First "
      "seen</th><th>Last seen</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < o.doubted.size() && i < kListed; ++i) {
    const ComputerSummary& c = *o.doubted[i];
    out += "<tr><td>" + Cell(c.computer) + "</td><td class=\"doubt\">" +
           HtmlText(DoubtsInWords(c.doubts)) + "</td><td class=\"n\">" + Number(c.records) +
           "</td><td>" + Seen(c.firstSeen) + "</td><td>" + Seen(c.lastSeen) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
  if (o.doubted.size() > kListed) {
    out += "<p class=\"muted\">And " +
           Plural(static_cast<long long>(o.doubted.size() - kListed), "computer", "computers") +
           " more: see the table below, or --format json.</p>\n";
  }
  out += "</section>\n";
}

void Strips(std::string& out, const std::vector<ComputerSummary>& rows, const Overview& o) {
  struct Strip {
    const ComputerSummary* row;
    int lastDay, days;
  };
  std::vector<Strip> strips;
  for (const ComputerSummary& r : rows) {
    if (r.records <= kRare) continue;
    int lastDay = 0, days = 0;
    for (const ShortDay& d : r.days) {
      if (d.day < o.first || d.day > o.last) continue;
      lastDay = d.day;
      ++days;
    }
    if (days > 0) strips.push_back({&r, lastDay, days});
  }
  // The most recently short first; then the most days short.
  std::sort(strips.begin(), strips.end(), [](const Strip& a, const Strip& b) {
    if (a.lastDay != b.lastDay) return a.lastDay > b.lastDay;
    if (a.days != b.days) return a.days > b.days;
    return a.row->computer < b.row->computer;
  });
  const int span = o.last - o.first + 1;
  const double plot = kWidth - kLabel - kRight;
  const int height = kStripTop + kRow * int(strips.size()) + 4;
  out +=
      "<section aria-labelledby=\"strips\">\n<h2 id=\"strips\">Days short of space, per "
      "computer, " +
      Day(o.first) + " to " + Day(o.last) + "</h2>\n" + Legend();
  if (o.rare > 0) {
    out += "<p class=\"muted\">Not drawn: " + Plural(o.rare, "computer", "computers") +
           " with one to three records in all (in the table below).</p>\n";
  }
  out += "<svg class=\"fit\" role=\"img\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(height) +
         "\" width=\"" + Number(kWidth) + "\" height=\"" + Number(height) +
         "\"><title>The days each computer was short of space, the most recent first</title>\n";
  out += Scale(o.first, o.last, kLabel, plot, kStripTop - 4, height - kStripTop, 12);
  std::string names;
  out += DaysFrame(kLabel, 0, plot, height, span, "runs");
  int y = kStripTop;
  for (const Strip& s : strips) {
    // The days from o.first to o.last: one stretch of the row's, in order.
    const std::vector<ShortDay>& all = s.row->days;
    const auto from = std::lower_bound(all.begin(), all.end(), ShortDay{o.first, 0});
    const auto to = std::upper_bound(from, all.end(), ShortDay{o.last, 0});
    out += "<g><title>";
    out += Cell(s.row->computer);
    out += ": ";
    out += Plural(s.days, "day", "days");
    out += "</title>";
    Runs(out, all.data() + (from - all.begin()), std::size_t(to - from), o.first, y + kRow / 2);
    out += "</g>\n";
    names += "<text class=\"name\" x=\"0\" y=\"";
    base::AppendDecimal(names, y + kRow - 3);
    names += "\">";
    names += HtmlText(Fit(s.row->computer, 24));
    names += "</text>\n";
    y += kRow;
  }
  out += "</svg>\n" + names;
  out += "</svg>\n</section>\n";
}

}  // namespace

std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FormatHtml(const std::vector<ComputerSummary>& rows, long long records,
                       const Overview& o, const PageLines& lines) {
  // Room for the whole page at once (a large fleet's is megabytes): the
  // strips of days take most of it, a few bytes a day.
  std::size_t room = std::size_t(1) << 16;
  for (const ComputerSummary& r : rows) room += 512 + 12 * r.days.size();
  std::string out;
  out.reserve(room);
  // The page's content in a main landmark, each section a region named by
  // its heading, so that a screen reader's user moves between them.
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing but the page itself: no script, no request of any kind.
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>Corvane: free space across the fleet</title>\n<style>";
  out += kStyle;
  out +=
      "</style>\n</head>\n<body>\n<main>\n<h1>Free space across the fleet</h1>\n<p class=\"sum\">";
  out += Plural(records, "record", "records") + " from " +
         Plural(static_cast<long long>(rows.size()), "computer", "computers") + ", " +
         Day(o.first) + " to " + Day(o.last) + "; report of " + Day(o.today) + ".</p>\n";
  // What there is to doubt, on the first screen: each computer and why
  // follow further down.
  if (!o.doubted.empty()) {
    out += "<p class=\"doubt\">";
    out += Plural(static_cast<long long>(o.doubted.size()), "computer has", "computers have");
    out += " records to doubt, counted all the same:";
    out += DoubtCounts(o);
    out += " Each is named further down, with its reasons.</p>\n";
  }

  ShortNow(out, o);
  Trend(out, o);
  Recovered(out, o);
  Doubted(out, o);
  Strips(out, rows, o);

  out +=
      "<section aria-labelledby=\"computers\">\n<h2 id=\"computers\">Per "
      "computer</h2>\n<table>\n<thead><tr><th>Computer</th>"
      "<th class=\"n\">Records</th><th>First seen</th><th>Last seen</th><th>Last user</th>"
      "<th>Below %</th><th>Doubt</th></tr></thead>\n<tbody>\n";
  for (const ComputerSummary& r : rows) {
    out += "<tr><td>";
    out += Cell(r.computer);
    out += "</td><td class=\"n\">";
    out += Number(r.records);
    out += "</td><td>";
    out += Seen(r.firstSeen);
    out += "</td><td>";
    out += Seen(r.lastSeen);
    out += "</td><td>";
    out += Cell(r.lastUser);
    out += "</td><td>";
    out += Thresholds(r);
    out += "</td><td>";
    out += DoubtCell(r.doubts);
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";

  out += "<section aria-labelledby=\"junk\">\n<h2 id=\"junk\">Lines that are no record</h2>\n";
  if (lines.others > 0) {
    out += "<p class=\"muted\">" + Plural(lines.others, "entry", "entries") +
           " of other programs in the system's log: not records, and no damage.</p>\n";
  }
  if (lines.count == 0) {
    out += "<p class=\"muted\">None.</p>\n";
  } else {
    out += "<p class=\"muted\">" + Plural(lines.count, "line", "lines") +
           " (a record cut short by a full disk, an empty line, junk)";
    if (lines.count > static_cast<long long>(lines.named.size())) {
      out += "; the first " + Number(static_cast<long long>(lines.named.size())) + ":";
    }
    out += "</p>\n<ul>\n";
    for (const auto& [file, line] : lines.named) {
      out += "<li>" + Cell(file) + ":" + Number(line) + "</li>\n";
    }
    out += "</ul>\n";
  }
  out += "</section>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace report
