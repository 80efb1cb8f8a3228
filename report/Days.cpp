#include "report/Days.h"

namespace report {

// Howard Hinnant's civil-from-days.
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

long long SecondsOf(const Moment& m) {
  return static_cast<long long>(DayNumber(m)) * 86400 + m.hour * 3600 + m.minute * 60 + m.second;
}

}  // namespace report
