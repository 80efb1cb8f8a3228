#include "report/Html.h"

#include <algorithm>
#include <unordered_map>

#include "report/Output.h"

namespace report {

namespace {

// The page's geometry, in SVG user units (pixels at 100 %).
constexpr int kWidth = 960;
constexpr int kLeft = 56, kRight = 16;  // the fleet picture's margins
constexpr int kBarsHeight = 180, kBarsTop = 12, kBarsBottom = 28;
constexpr int kLabel = 168;               // the strips' name column
constexpr int kRow = 12, kStripTop = 24;  // a strip's height; the scale above them

// How far below: the lowest threshold a computer crossed that day, in five
// steps from "below 5 %" (the worst) to "below 50 % or more".
int Band(int threshold) {
  if (threshold <= 5) return 0;
  if (threshold <= 10) return 1;
  if (threshold <= 20) return 2;
  if (threshold < 50) return 3;
  return 4;
}
constexpr const char* kBands[5] = {"below 5 %", "below 6 to 10 %", "below 11 to 20 %",
                                   "below 21 to 49 %", "below 50 % or more"};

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
  --rule: #d0d7de; --bar: #3b6ea8; --b0: #7f0000; --b1: #c0392b; --b2: #e67e22;
  --b3: #f1c40f; --b4: #9fb8c8; }
@media (prefers-color-scheme: dark) { :root { --ink: #e6edf3; --paper: #0d1117;
  --muted: #9aa4ae; --rule: #30363d; --bar: #6ea8e6; --b0: #ff6b6b; --b1: #ff8f5a;
  --b2: #ffb347; --b3: #e8d44d; --b4: #5d7383; } }
@media print { :root { --ink: #000; --paper: #fff; --muted: #444; --rule: #999; }
  body { margin: 0; } section { break-inside: avoid-page; } }
body { font: 14px/1.4 system-ui, sans-serif; color: var(--ink); background: var(--paper);
  margin: 24px; max-width: 1000px; }
h1 { font-size: 20px; margin: 0 0 4px; } h2 { font-size: 16px; margin: 24px 0 8px; }
p.sum, .muted { color: var(--muted); }
svg { display: block; max-width: 100%; height: auto; }
svg text { fill: var(--muted); font: 11px system-ui, sans-serif; }
svg .axis { stroke: var(--rule); } .bar { fill: var(--bar); }
.name { fill: var(--ink); }
.t0 { stroke: var(--b0); fill: var(--b0); } .t1 { stroke: var(--b1); fill: var(--b1); }
.t2 { stroke: var(--b2); fill: var(--b2); } .t3 { stroke: var(--b3); fill: var(--b3); }
.t4 { stroke: var(--b4); fill: var(--b4); }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { text-align: left; padding: 2px 10px 2px 0; border-bottom: 1px solid var(--rule); }
td.n, th.n { text-align: right; }
)";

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
                       const DayTally& days, const PageLines& unreadable) {
  const std::vector<DayTally::Day> fleet = days.Fleet();
  std::string out;
  out.reserve(1 << 16);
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
  out += Number(records) + (records == 1 ? " record" : " records") + " from " +
         Number(static_cast<long long>(rows.size())) +
         (rows.size() == 1 ? " computer" : " computers");
  if (!fleet.empty()) {
    out += ", " + IsoDate(DayOf(fleet.front().day)) + " to " + IsoDate(DayOf(fleet.back().day));
  }
  out += "</p>\n";

  const int first = fleet.empty() ? 0 : fleet.front().day;
  const int span = fleet.empty() ? 1 : fleet.back().day - first + 1;
  // The fleet: a bar a day with records, on a scale of every day.
  long long most = 1;
  for (const auto& d : fleet) most = std::max(most, d.records);
  const double plot = kWidth - kLeft - kRight;
  const double step = plot / span;
  const double barWidth = std::max(1.0, step * 0.8);
  const int height = kBarsTop + kBarsHeight + kBarsBottom;
  out +=
      "<section aria-labelledby=\"days\">\n<h2 id=\"days\">Records per day</h2>\n<svg role=\"img\" "
      "viewBox=\"0 0 " +
      Number(kWidth) + " " + Number(height) + "\" width=\"" + Number(kWidth) + "\" height=\"" +
      Number(height) + "\"><title>Records per day, across the fleet</title>\n";
  const int base = kBarsTop + kBarsHeight;
  out += "<line class=\"axis\" x1=\"" + Number(kLeft) + "\" y1=\"" + Number(base) + "\" x2=\"" +
         Number(kWidth - kRight) + "\" y2=\"" + Number(base) + "\"/>\n";
  out += "<text x=\"" + Number(kLeft - 6) + "\" y=\"" + Number(kBarsTop + 10) +
         "\" text-anchor=\"end\">" + Number(most) + "</text>\n<text x=\"" + Number(kLeft - 6) +
         "\" y=\"" + Number(base) + "\" text-anchor=\"end\">0</text>\n";
  for (const auto& d : fleet) {
    const double h = std::max(1.0, kBarsHeight * double(d.records) / double(most));
    out += "<rect class=\"bar\" x=\"" + Fixed(kLeft + (d.day - first) * step) + "\" y=\"" +
           Fixed(base - h) + "\" width=\"" + Fixed(barWidth) + "\" height=\"" + Fixed(h) +
           "\"><title>" + IsoDate(DayOf(d.day)) + ": " + Number(d.records) + "</title></rect>\n";
  }
  if (!fleet.empty()) {
    out += "<text x=\"" + Number(kLeft) + "\" y=\"" + Number(base + 16) + "\">" +
           IsoDate(DayOf(first)) + "</text>\n<text x=\"" + Number(kWidth - kRight) + "\" y=\"" +
           Number(base + 16) + "\" text-anchor=\"end\">" + IsoDate(DayOf(fleet.back().day)) +
           "</text>\n";
  }
  out += "</svg>\n</section>\n";

  // Per computer, worst first: the most days short, then the most records.
  std::unordered_map<std::string, const ComputerSummary*> byKey;
  for (const ComputerSummary& r : rows) byKey[Fold(r.computer)] = &r;
  std::vector<DayTally::Strip> strips = days.Strips();
  std::sort(strips.begin(), strips.end(), [&](const auto& a, const auto& b) {
    if (a.days.size() != b.days.size()) return a.days.size() > b.days.size();
    const long long ra = byKey.count(a.computer) ? byKey[a.computer]->records : 0;
    const long long rb = byKey.count(b.computer) ? byKey[b.computer]->records : 0;
    if (ra != rb) return ra > rb;
    return a.computer < b.computer;
  });
  const double stripPlot = kWidth - kLabel - kRight;
  const double dayWidth = stripPlot / span;
  const int stripsHeight = kStripTop + kRow * int(strips.size()) + 4;
  out +=
      "<section aria-labelledby=\"strips\">\n<h2 id=\"strips\">Days short of space, per "
      "computer</h2>\n<p class=\"muted\">";
  for (int b = 0; b < 5; ++b) {
    out +=
        "<svg width=\"12\" height=\"12\" style=\"display:inline;vertical-align:-1px\">"
        "<rect class=\"t" +
        Number(b) + "\" width=\"12\" height=\"12\"/></svg> " + kBands[b] +
        (b < 4 ? " &#160; " : "");
  }
  out += "</p>\n<svg role=\"img\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(stripsHeight) +
         "\" width=\"" + Number(kWidth) + "\" height=\"" + Number(stripsHeight) +
         "\"><title>The days each computer was short of space, worst first</title>\n";
  if (!fleet.empty()) {
    out += "<text x=\"" + Number(kLabel) + "\" y=\"14\">" + IsoDate(DayOf(first)) +
           "</text><text x=\"" + Number(kWidth - kRight) + "\" y=\"14\" text-anchor=\"end\">" +
           IsoDate(DayOf(fleet.back().day)) + "</text>\n";
  }
  int row = 0;
  for (const auto& strip : strips) {
    const int y = kStripTop + kRow * row++;
    const auto found = byKey.find(strip.computer);
    const std::string shown = found != byKey.end() ? found->second->computer : strip.computer;
    out +=
        "<g><title>" + HtmlText(shown) + ": " + Number(static_cast<long long>(strip.days.size())) +
        (strip.days.size() == 1 ? " day" : " days") + "</title><text class=\"name\" x=\"0\" y=\"" +
        Number(y + kRow - 3) + "\">" + HtmlText(Fit(shown, 24)) + "</text>";
    // One path a band: each run of days one stroke as wide as the row.
    std::string paths[5];
    for (std::size_t i = 0; i < strip.days.size();) {
      const int band = Band(strip.days[i].second);
      std::size_t j = i + 1;
      while (j < strip.days.size() && strip.days[j].first == strip.days[j - 1].first + 1 &&
             Band(strip.days[j].second) == band) {
        ++j;
      }
      const double x = kLabel + (strip.days[i].first - first) * dayWidth;
      const double w =
          std::max(1.0, (strip.days[j - 1].first - strip.days[i].first + 1) * dayWidth);
      std::string& path = paths[band];
      path += 'M';
      path += Fixed(x);
      path += ' ';
      path += Number(y + kRow / 2);
      path += 'h';
      path += Fixed(w);
      i = j;
    }
    for (int b = 0; b < 5; ++b) {
      if (paths[b].empty()) continue;
      out += "<path class=\"t" + Number(b) + "\" stroke-width=\"" + Number(kRow - 2) + "\" d=\"" +
             paths[b] + "\"/>";
    }
    out += "</g>\n";
  }
  out += "</svg>\n</section>\n";

  out +=
      "<section aria-labelledby=\"computers\">\n<h2 id=\"computers\">Per "
      "computer</h2>\n<table>\n<thead><tr><th>Computer</th>"
      "<th class=\"n\">Records</th><th>First seen</th><th>Last seen</th><th>Last user</th>"
      "<th>Below %</th></tr></thead>\n<tbody>\n";
  for (const ComputerSummary& r : rows) {
    std::string firstSeen = IsoDateTime(r.firstSeen), lastSeen = IsoDateTime(r.lastSeen);
    firstSeen[10] = lastSeen[10] = ' ';
    out += "<tr><td>";
    out += HtmlText(r.computer);
    out += "</td><td class=\"n\">";
    out += Number(r.records);
    out += "</td><td>";
    out += firstSeen;
    out += "</td><td>";
    out += lastSeen;
    out += "</td><td>";
    out += HtmlText(r.lastUser);
    out += "</td><td>";
    out += HtmlText(Thresholds(r));
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";

  out += "<section aria-labelledby=\"junk\">\n<h2 id=\"junk\">Lines that are no record</h2>\n";
  if (unreadable.count == 0) {
    out += "<p class=\"muted\">None.</p>\n";
  } else {
    out += "<p class=\"muted\">" + Number(unreadable.count) +
           (unreadable.count == 1 ? " line" : " lines") +
           " (a record cut short by a full disk, an empty line, junk)";
    if (unreadable.count > static_cast<long long>(unreadable.named.size())) {
      out += "; the first " + Number(static_cast<long long>(unreadable.named.size())) + ":";
    }
    out += "</p>\n<ul>\n";
    for (const auto& [file, line] : unreadable.named) {
      out += "<li>" + HtmlText(file) + ":" + Number(line) + "</li>\n";
    }
    out += "</ul>\n";
  }
  out += "</section>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace report
