// The report as one page for a browser: no script, nothing fetched, light
// and dark, printable. First the computers short now and the trend in
// computers short a day; then those that recovered, the records to doubt,
// a strip per computer of the days it was short over the period, the
// table, and the lines that are no record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/Overview.h"
#include "report/Summary.h"

namespace report {

struct PageLines {
  long long count = 0;                                   // lines that are no record
  std::vector<std::pair<std::string, long long>> named;  // the first of them: file, line
  long long others = 0;                                  // entries of other programs
};

std::string FormatHtml(const std::vector<ComputerSummary>& rows, long long records,
                       const Overview& overview, const PageLines& lines);

// Text for HTML: &, <, >, " and ' escaped.
std::string HtmlText(std::string_view text);

}  // namespace report
