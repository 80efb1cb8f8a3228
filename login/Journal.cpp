#include "login/Journal.h"

#include <syslog.h>
#include <unistd.h>

#include "platform/posix/journal.h"

namespace login {

namespace {

constexpr char kIdentifier[] = "corvane-login";

}  // namespace

void JournalWarning(const std::string& raw) {
  std::string message;
  for (char c : raw) message += (c == '\n' || c == '\r') ? ' ' : c;
  const std::string pid = std::to_string(getpid());
  namespace journal = platform::journal;
  if (journal::ToJournal({{"PRIORITY", "4"},
                          {"SYSLOG_FACILITY", "10"},
                          {"SYSLOG_IDENTIFIER", kIdentifier},
                          {"SYSLOG_PID", pid},
                          {"MESSAGE", message}}) == journal::Sent::Taken) {
    return;
  }
  journal::ToSyslog(LOG_AUTHPRIV | LOG_WARNING, kIdentifier, message);
}

}  // namespace login
