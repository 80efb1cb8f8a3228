// Messages for the administrator, never for the user at the terminal.
#pragma once

#include <string>

namespace login {

// Sends a warning to the journal (its native socket), or to syslog where
// there is no journal.
void JournalWarning(const std::string& message);

}  // namespace login
