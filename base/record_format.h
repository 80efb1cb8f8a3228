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

// The date and the time as digits: month, day and year of 2, 2 and 4
// digits; hours, minutes and seconds of 2 each; each of the two joined by
// one separator text, the same twice.
struct DigitLayout {
  int first, second, third;
};
inline constexpr DigitLayout kDateDigits{2, 2, 4};
inline constexpr DigitLayout kTimeDigits{2, 2, 2};

// A separator is 1 to kLongestSeparator bytes with no digit and no field
// separator (so the fields can be told apart); the writer also takes no
// control character, and falls back to these where the system's separator
// breaks the rule. The reader takes any separator the rule allows.
inline constexpr int kLongestSeparator = 8;
constexpr bool SeparatorByteAllowed(char c) {
  return c != kFieldSeparator && !(c >= '0' && c <= '9');
}
inline constexpr char kDefaultDateSeparator[] = "/";
inline constexpr char kDefaultTimeSeparator[] = ":";

// The log path that sends the record to the system's log (the journal on
// Linux) instead of a file; only this exact text.
inline constexpr char kSystemLogPath[] = "journal:";

// A record sent to the system's log (the journal) is one entry: MESSAGE the
// line without its CR LF, under this identifier and this message id (a
// 128-bit id of Corvane's own, as journalctl MESSAGE_ID= takes it), with
// the record's user, computer and threshold as fields of their own.
inline constexpr char kSystemLogIdentifier[] = "corvane";
inline constexpr char kSystemLogMessageId[] = "827ac9a3a05e4e7ba2a0a410e9b8ef48";
inline constexpr char kSystemLogPriority[] = "4";  // warning
inline constexpr char kUserField[] = "CORVANE_USER";
inline constexpr char kComputerField[] = "CORVANE_COMPUTER";
inline constexpr char kThresholdField[] = "CORVANE_THRESHOLD";

}  // namespace record_format
