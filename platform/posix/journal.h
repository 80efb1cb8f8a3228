// Entries for the system's journal, and its syslog fallback, on Linux: one
// datagram each, sent without waiting. The check's records (journal:) and
// the login launcher's warnings both go this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::journal {

struct Field {
  std::string_view name;   // upper case letters, digits and '_'
  std::string_view value;  // any bytes
};

enum class Sent {
  Taken,      // the journal (or syslog) has it
  NoJournal,  // nothing listens at the journal's socket
  Refused,    // a socket listens but took nothing now (full, or too large)
};

// One entry over the journal's native protocol
// (/run/systemd/journal/socket). Where nothing listens there, the entry's
// MESSAGE goes to the syslog socket (/dev/log) in the form syslog(3) sends,
// <PRI>Mmm dd hh:mm:ss TAG[PID]: MESSAGE (the time local, line breaks as
// spaces), under its SYSLOG_IDENTIFIER, with its PRIORITY and
// SYSLOG_FACILITY (notice and user where it gives none). NoJournal: neither
// socket listens.
Sent ToSystemLog(const std::vector<Field>& fields);

// The native datagram for the fields: NAME=value lines, a value that holds
// a line break in the protocol's binary form.
std::string NativeEntry(const std::vector<Field>& fields);

}  // namespace platform::journal
