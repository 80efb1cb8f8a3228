// Module1: the check run. Main is the program's only entry into its logic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace Module1 {

// Number of arguments found by the last SplitArguments; module-wide.
extern std::int16_t ArgCount;

// Entries 1 to ArgCount hold the arguments, entry 0 is always empty.
// Reading past the end throws (std::vector::at).
using ArgList = std::vector<std::wstring>;

// Selectors of DiskFigure. FreeBytes is the free space the running user may
// fill: the free clusters' bytes as GetDiskFreeSpaceA counts them for that
// user, or the bytes available to the caller where the system tells them
// exactly (GetDiskFreeSpaceExA; statvfs's f_bavail on Linux, so a file
// system's reserve for root is not free space to a user).
enum DiskSelector : std::int16_t {
  FreeBytes = 0,
  SectorsPerCluster = 1,
  BytesPerSector = 2,
  FreeClusters = 3,
  TotalClusters = 4,
  TotalBytes = 5,
};

// Plain arrays: a constant std::wstring would be built at every start-up.
inline constexpr wchar_t kAppTitle[] = L"Corvane";
inline constexpr wchar_t kDefaultLogPath[] = L"x:\\usrlogs\\corvane.log";

// The whole run: arguments, the drive check, the notice and the log record.
// Never throws; every failure ends the run quietly.
void Main();

// Splits the process's argument text at spaces and tabs, collecting at most
// maxArgs arguments; sets ArgCount when it found any.
ArgList SplitArguments(std::int16_t maxArgs = 10);

// The same walk over a given text (SplitArguments reads the process's own).
ArgList SplitArgumentText(const std::wstring& text, std::int16_t maxArgs, std::int16_t& count);

// The Windows directory, trimmed; empty on any failure.
std::wstring WindowsDirectory();

// One figure of the drive's geometry in whole megabytes of 1,000,000 bytes;
// 0 on any failure or for an unknown selector.
std::int32_t DiskFigure(std::wstring Drive, const std::int16_t& Selector);

// Numeric text as the user's regional settings read it: an optional sign,
// digits with grouping separators between them, a decimal separator with a
// fraction, an optional exponent. Sets value and returns true when numeric.
bool ReadNumber(const std::wstring& text, const platform::NumberSeparators& separators,
                double& value);

// A mode or threshold as Main reads it: numeric text (as ReadNumber), rounded
// half to even into 16 bits. Text of plain digits reads the same in every
// locale, so the user's separators are asked for only when the text is not.
// Sets numeric; throws platform::Failure when the value is out of range.
std::int16_t ReadSmallInteger(const std::wstring& text, bool& numeric);

// The date and time separators as the record uses them: one that is empty,
// holds a comma (which ends a field) or a control character is replaced by
// "/" for the date and ":" for the time.
platform::DateTimeSeparators RecordSeparators(const platform::DateTimeSeparators& system);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// Half-to-even rounding into an integer; throws platform::Failure when the
// result is out of range or the value is not a number.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

// The user name the system reports, or empty.
std::wstring CurrentUserName();

// The computer name the system reports, or empty.
std::wstring ComputerName();

// The one-line low-space record, without its line end, and its computer
// field as the line has it; the time is written with the separators' time
// separator. Throws when a look-up fails.
struct LogRecord {
  std::wstring line;
  std::wstring computer;
  std::wstring user;  // as the line has it
};
LogRecord BuildLogRecord(const std::wstring& RunDateText, const std::wstring& WarningLine,
                         const platform::DateTimeSeparators& separators);

// Sends the record where the log path says (run/LogDestination.cpp's table:
// the system's log, a folder with a log per computer, a file). False when
// it did not land; never throws.
bool DeliverRecord(const std::wstring& LogPath, const LogRecord& record, std::int16_t Threshold);

// The record as one entry of the system's log: the line as MESSAGE, with
// its user, computer and threshold as fields of their own. False when the
// system's log took nothing (it is never waited for).
bool SendToSystemLog(const LogRecord& record, std::int16_t Threshold);

// Where the record goes. A log path that names a folder (it ends with a path
// separator) holds one log per computer: the record goes to the file named by
// LogFileName in it. Any other path is the log itself. Empty when the record
// has no place: a folder, and a computer field that names no file.
std::wstring LogFileFor(const std::wstring& LogPath, const std::wstring& computer);

// A computer field as a file name that every file system takes and that
// names no device, one file for each computer: ASCII letters, digits, "-"
// and "_" and any other letter stay; every other character (".", "\\",
// "/", ":", a space, "?", "~", a C1 control ...) becomes "~" and its code in
// hexadecimal ("~2E"; "~uXXXX" above U+00FF); a DOS device name (CON, NUL,
// COM1 ...) gets a "~" in front; ".log" follows. Empty for an empty field.
std::wstring LogFileName(const std::wstring& computer);

// How long a record's append may take, from opening the log to closing it:
// what a login waits at most for a file server that has stopped answering
// (the kernel's and the redirector's own timeouts run to tens of seconds).
// Within it, the turn is waited for at most kLogLockWaitMs in all: at 10 to
// 20 ms a record over a network, a queue of some 450 to 900 logins at the
// same moment, and the last second is left for the write and the close. A
// turn that no new holder has taken for kLogStallMs is given up; so is the
// wait for the write's lock, once the log's end has stood still for
// kLogFallbackStallMs (as long: a writer held up on a busy machine, or a
// slow server, keeps the end still for a while, and a run that gave up
// then would append beside it).
inline constexpr platform::DWORD kLogDeadlineMs = 10000;
inline constexpr platform::DWORD kLogLockWaitMs = 9000;
inline constexpr platform::DWORD kLogStallMs = 2000;
inline constexpr platform::DWORD kLogFallbackStallMs = kLogStallMs;

// The bytes of a log that an append locks, one each, far past any real end
// of a log and inside the 32-bit offsets that FAT, Windows 95 and 32-bit
// file offsets can lock; the same on every platform, so that Linux and
// Windows workstations writing one shared log take turns.
// - kLogTurnByte (2 GiB less 16 bytes): the turn; its holder appends.
// - kLogWriteByte: held by every run while it writes, the turn's holder and
//   a run that gave the turn up alike, so that no two writes meet.
// - kLogSentinelByte: no run locks it; held, it tells of someone who holds
//   far more than a run does (the whole file), whose bytes tell nothing.
// - A ticket: the holder of the turn also holds the ticket of the end it
//   found (LogTicketByte), so that a waiter that sees the end move can tell
//   a new holder from records that runs which gave up appended meanwhile.
inline constexpr platform::DWORD kLogTurnByte = 0x7FFFFFF0u;
inline constexpr platform::DWORD kLogWriteByte = 0x7FFFFFF1u;
inline constexpr platform::DWORD kLogSentinelByte = 0x7FFFFFF2u;
inline constexpr platform::DWORD kLogTicketFirstByte = 0x7FFE0000u;
inline constexpr platform::DWORD kLogTickets = 65521;  // a prime: every end's remainder is used
// How often the turn's holder asks for its ticket, a millisecond apart,
// while others hold it for a look.
inline constexpr platform::DWORD kLogTicketTries = 64;
constexpr platform::DWORD LogTicketByte(std::uint64_t end) {
  return kLogTicketFirstByte + platform::DWORD(end % kLogTickets);
}

// Appends the record and CR LF to the log file: in its turn while the turn
// changes hands (given up when one holder keeps it, the record then appended
// one at a time with others that gave up), at the end the server reports,
// in one write, within kLogDeadlineMs; in this process where no child or
// thread can be started. True when
// the whole line was written and the file closed in time; throws when the
// path or the line has no form on this system. `everyUser`: a file it
// creates can be appended to by every user of this computer.
bool AppendRecord(const std::wstring& path, const std::wstring& line, bool everyUser);

// mm/dd/yyyy and hh:mm:ss with the given separators.
std::wstring DateText(const platform::LocalTime& t, const std::wstring& separator);
std::wstring TimeText(const platform::LocalTime& t, const std::wstring& separator);

}  // namespace Module1
