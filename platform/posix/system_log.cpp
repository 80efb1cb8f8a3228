// The system's log on Linux: the journal, or syslog where there is none.
#include "platform/platform.h"
#include "platform/posix/journal.h"

namespace platform {

bool SendSystemLogEntry(const std::vector<LogField>& fields) noexcept {
  try {
    std::vector<journal::Field> entry;
    for (const LogField& f : fields) entry.push_back({f.name, f.value});
    return journal::ToSystemLog(entry) == journal::Sent::Taken;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
