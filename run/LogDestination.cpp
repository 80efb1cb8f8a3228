// Where a record goes, told from the log path: the destinations in one
// table, asked in order; the first whose path it is takes the record.
#include "base/record_format.h"
#include "run/Module1.h"
#include "run/Text.h"

namespace Module1 {

namespace {

// "journal:", and where the system's paths ignore case, any spelling of it
// (there "JOURNAL:" names no file either).
bool IsSystemLog(const std::wstring& path) {
  const std::wstring name = Widen(record_format::kSystemLogPath);
  if (path.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    wchar_t c = path[i];
    if (platform::PathsIgnoreCase() && c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    if (c != name[i]) return false;
  }
  return true;
}

bool ToSystemLog(const std::wstring&, const LogRecord& record, std::int16_t Threshold) {
  return SendToSystemLog(record, Threshold);
}

bool IsFolder(const std::wstring& path) {
  return platform::EndsWithPathSeparator(path);
}

bool IsFile(const std::wstring&) {
  return true;
}

// A log file, or a computer's own in a folder: opening, writing, closing, a
// failure in any of them ends the run quietly, with the log handle closed.
bool ToLogFile(const std::wstring& path, const LogRecord& record, std::int16_t) {
  const std::wstring file = LogFileFor(path, record.computer);
  if (file.empty()) return false;
  try {
    return AppendRecord(file, record.line, IsFolder(path));
  } catch (...) {
    return false;
  }
}

struct Destination {
  bool (*names)(const std::wstring& path);
  bool (*takes)(const std::wstring& path, const LogRecord& record, std::int16_t Threshold);
};

const Destination kDestinations[] = {
    {IsSystemLog, ToSystemLog},  // the system's log (the journal on Linux; nothing on Windows)
    {IsFolder, ToLogFile},       // a folder: a log per computer (LogFileFor)
    {IsFile, ToLogFile},         // any other path: the log itself
};

}  // namespace

bool DeliverRecord(const std::wstring& LogPath, const LogRecord& record, std::int16_t Threshold) {
  for (const Destination& destination : kDestinations) {
    if (destination.names(LogPath)) return destination.takes(LogPath, record, Threshold);
  }
  return false;
}

}  // namespace Module1
