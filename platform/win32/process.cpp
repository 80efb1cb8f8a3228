#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <float.h>

#include "platform/win32/process.h"

namespace platform {

void Start() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  _controlfp(_PC_53, _MCW_PC);
}

}  // namespace platform
