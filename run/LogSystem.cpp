// The record to the system's log (log path journal:).
#include "base/decimal.h"
#include "base/record_format.h"
#include "run/Module1.h"

namespace Module1 {

bool SendToSystemLog(const LogRecord& record, std::int16_t Threshold) {
  const std::string threshold = base::Decimal<std::string>(Threshold);
  return platform::SendSystemLogEntry({
      {"MESSAGE", platform::ToAnsi(record.line)},
      {"PRIORITY", record_format::kSystemLogPriority},
      {"SYSLOG_FACILITY", "1"},  // user
      {"SYSLOG_IDENTIFIER", record_format::kSystemLogIdentifier},
      {"MESSAGE_ID", record_format::kSystemLogMessageId},
      {record_format::kUserField, platform::ToAnsi(record.user)},
      {record_format::kComputerField, platform::ToAnsi(record.computer)},
      {record_format::kThresholdField, threshold},
  });
}

}  // namespace Module1
