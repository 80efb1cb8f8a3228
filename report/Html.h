// The report as one page for a browser: no script, nothing fetched, light
// and dark, printable. A picture of the fleet's records per day, a strip per
// computer of the days it was short (worst first), the table, and the lines
// that are no record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/Days.h"
#include "report/Summary.h"

namespace report {

struct PageLines {
  long long count = 0;                                   // lines that are no record
  std::vector<std::pair<std::string, long long>> named;  // the first of them: file, line
};

std::string FormatHtml(const std::vector<ComputerSummary>& rows, long long records,
                       const DayTally& days, const PageLines& unreadable);

// Text for HTML: &, <, >, " and ' escaped.
std::string HtmlText(std::string_view text);

}  // namespace report
