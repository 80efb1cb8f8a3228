#include "login/Journal.h"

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
  platform::journal::ToSystemLog({{"PRIORITY", "4"},
                                  {"SYSLOG_FACILITY", "10"},  // authpriv
                                  {"SYSLOG_IDENTIFIER", kIdentifier},
                                  {"SYSLOG_PID", pid},
                                  {"MESSAGE", message}});
}

}  // namespace login
