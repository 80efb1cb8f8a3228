// Days of the calendar as numbers, for counting days short of space.
#pragma once

#include <cstdint>

#include "report/LogReader.h"

namespace report {

// Days since 1970-01-01 of the Gregorian calendar (Howard Hinnant's
// days-from-civil), and back.
constexpr int DayNumber(const Moment& m) {
  const int y = m.year - (m.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m.month + (m.month > 2 ? -3 : 9)) + 2) / 5 + m.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
Moment DayOf(int number);

// DayNumber of a record's date, by a table for the years a record can
// carry (1980 to 2099): every record's day is looked up.
struct MonthStarts {
  int day[120 * 12] = {};
  constexpr MonthStarts() {
    for (int y = 0; y < 120; ++y) {
      for (int m = 0; m < 12; ++m) day[y * 12 + m] = DayNumber({1980 + y, m + 1, 1, 0, 0, 0});
    }
  }
};
inline constexpr MonthStarts kMonthStarts;
inline int RecordDay(const Moment& m) {
  if (m.year < 1980 || m.year > 2099 || m.month < 1 || m.month > 12) return DayNumber(m);
  return kMonthStarts.day[(m.year - 1980) * 12 + m.month - 1] + m.day - 1;
}

// A date as one number that orders as the dates do: y * 10000 + m * 100 + d.
inline int DateKey(const Moment& m) {
  return m.year * 10000 + m.month * 100 + m.day;
}

// A record's moment as one number that orders as the moments do (a field
// of 8 bits each, the year's 16), and back; its date part is the key
// shifted right by kMomentDateShift, and a Moment again by MomentOfKey.
inline constexpr int kMomentDateShift = 24;
constexpr std::uint64_t MomentKey(const Moment& m) {
  return std::uint64_t(std::uint16_t(m.year)) << 40 | std::uint64_t(std::uint8_t(m.month)) << 32 |
         std::uint64_t(std::uint8_t(m.day)) << 24 | std::uint64_t(std::uint8_t(m.hour)) << 16 |
         std::uint64_t(std::uint8_t(m.minute)) << 8 | std::uint8_t(m.second);
}
constexpr Moment MomentOfKey(std::uint64_t key) {
  return {int(key >> 40 & 0xFFFF), int(key >> 32 & 0xFF), int(key >> 24 & 0xFF),
          int(key >> 16 & 0xFF),   int(key >> 8 & 0xFF),  int(key & 0xFF)};
}

// Seconds since 1970 of a moment read as if it were UTC.
long long SecondsOf(const Moment& m);

}  // namespace report
