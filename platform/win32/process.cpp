#include "platform/win32/windows_header.h"

#include <float.h>

#include "platform/win32/process.h"

namespace platform {

void Start() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  _controlfp(_PC_53, _MCW_PC);
}

}  // namespace platform
