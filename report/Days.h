// What the page draws: per day, the fleet's records; per computer, the days
// it was short of space and the lowest threshold it crossed on each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/LogReader.h"

namespace report {

// Days since 1970-01-01 of the Gregorian calendar, and back.
int DayNumber(const Moment& m);
Moment DayOf(int number);

class DayTally {
 public:
  void Add(const Record& record);
  void Merge(const DayTally& later);

  struct Day {
    int day = 0;
    long long records = 0;
  };
  // Every day with a record, in order.
  std::vector<Day> Fleet() const;

  struct Strip {
    std::string computer;  // folded, as the summary keys it
    // The days it was short, in order, with the lowest threshold crossed.
    std::vector<std::pair<int, int>> days;
  };
  std::vector<Strip> Strips() const;

 private:
  std::unordered_map<int, long long> fleet_;
  // Per computer, its (day, threshold) pairs as they came; Strips() sorts.
  std::unordered_map<std::string, std::vector<std::pair<int, std::uint8_t>>> computers_;
};

}  // namespace report
