#include "report/Days.h"

#include <algorithm>

#include "report/Summary.h"

namespace report {

// Howard Hinnant's days-from-civil and civil-from-days.
int DayNumber(const Moment& m) {
  const int y = m.year - (m.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m.month + (m.month > 2 ? -3 : 9)) + 2) / 5 + m.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Moment DayOf(int number) {
  const int z = number + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  Moment m;
  m.day = doy - (153 * mp + 2) / 5 + 1;
  m.month = mp < 10 ? mp + 3 : mp - 9;
  m.year = yoe + era * 400 + (m.month <= 2 ? 1 : 0);
  return m;
}

void DayTally::Add(const Record& record) {
  const int day = DayNumber(record.when);
  ++fleet_[day];
  auto& days = computers_[Fold(record.computer)];
  if (!days.empty() && days.back().first == day) {
    days.back().second = std::min<std::uint8_t>(days.back().second, std::uint8_t(record.threshold));
  } else {
    days.emplace_back(day, std::uint8_t(record.threshold));
  }
}

void DayTally::Merge(const DayTally& later) {
  for (const auto& [day, n] : later.fleet_) fleet_[day] += n;
  for (const auto& [computer, days] : later.computers_) {
    auto& mine = computers_[computer];
    mine.insert(mine.end(), days.begin(), days.end());
  }
}

std::vector<DayTally::Day> DayTally::Fleet() const {
  std::vector<Day> days;
  days.reserve(fleet_.size());
  for (const auto& [day, n] : fleet_) days.push_back({day, n});
  std::sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.day < b.day; });
  return days;
}

std::vector<DayTally::Strip> DayTally::Strips() const {
  std::vector<Strip> strips;
  strips.reserve(computers_.size());
  for (const auto& [computer, pairs] : computers_) {
    auto sorted = pairs;
    std::sort(sorted.begin(), sorted.end());
    Strip strip{computer, {}};
    for (const auto& [day, threshold] : sorted) {
      if (!strip.days.empty() && strip.days.back().first == day) continue;  // the lowest came first
      strip.days.emplace_back(day, threshold);
    }
    strips.push_back(std::move(strip));
  }
  return strips;
}

}  // namespace report
