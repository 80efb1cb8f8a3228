// The unit tests run with the Windows program's own process set-up, before
// any test: the same x87 precision the program computes with.
#include "platform/win32/process.h"

namespace {

const bool started = (platform::Start(), true);

}  // namespace
