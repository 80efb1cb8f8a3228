// The system's log on Linux: the journal, or syslog where there is none.
#include <syslog.h>

#include "platform/platform.h"
#include "platform/posix/journal.h"

namespace platform {

bool SendSystemLogEntry(const std::vector<LogField>& fields) noexcept {
  try {
    std::vector<journal::Field> entry;
    std::string_view message, identifier, priority;
    for (const LogField& f : fields) {
      const std::string_view name = f.name;
      entry.push_back({name, f.value});
      if (name == "MESSAGE") message = f.value;
      if (name == "SYSLOG_IDENTIFIER") identifier = f.value;
      if (name == "PRIORITY") priority = f.value;
    }
    const journal::Sent sent = journal::ToJournal(entry);
    if (sent != journal::Sent::NoJournal) return sent == journal::Sent::Taken;
    const int severity = priority.size() == 1 && priority[0] >= '0' && priority[0] <= '7'
                             ? priority[0] - '0'
                             : LOG_NOTICE;
    return journal::ToSyslog(LOG_USER | severity, identifier, message) == journal::Sent::Taken;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
