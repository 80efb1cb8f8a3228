// The low-space record's format, shared by the program that writes the log
// and the report that reads it:
//
//   date,time,USER,COMPUTER,The Windows drive free space is below N % !
//
// ended by CR LF. The date is month, day and four-digit year, the time hours,
// minutes and seconds, each joined by the system's separator; the user may
// hold commas; the threshold N is 1 to 99.
#pragma once

namespace record_format {

inline constexpr char kWarningStart[] = "The Windows drive free space is below ";
inline constexpr char kWarningEnd[] = " % !";
inline constexpr char kFieldSeparator = ',';
inline constexpr int kLowestThreshold = 1;
inline constexpr int kHighestThreshold = 99;
// The most digits a threshold is written with (as plain decimal, no zeros
// in front).
inline constexpr int kThresholdDigits = 2;
static_assert(kHighestThreshold < 100 && kHighestThreshold >= 10);

}  // namespace record_format
