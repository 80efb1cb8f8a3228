// Days of the calendar as numbers, for counting days short of space.
#pragma once

#include "report/LogReader.h"

namespace report {

// Days since 1970-01-01 of the Gregorian calendar, and back.
int DayNumber(const Moment& m);
Moment DayOf(int number);

// DayNumber of a record's date, by a table for the years a record can
// carry (1980 to 2099): every record's day is looked up.
int RecordDay(const Moment& m);

// A date as one number that orders as the dates do: y * 10000 + m * 100 + d.
inline int DateKey(const Moment& m) {
  return m.year * 10000 + m.month * 100 + m.day;
}

// Seconds since 1970 of a moment read as if it were UTC.
long long SecondsOf(const Moment& m);

}  // namespace report
