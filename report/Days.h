// Days of the calendar as numbers, for counting days short of space.
#pragma once

#include "report/LogReader.h"

namespace report {

// Days since 1970-01-01 of the Gregorian calendar, and back.
int DayNumber(const Moment& m);
Moment DayOf(int number);

// Seconds since 1970 of a moment read as if it were UTC.
long long SecondsOf(const Moment& m);

}  // namespace report
