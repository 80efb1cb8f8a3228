#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <float.h>

#include <cstdlib>

#include "platform/win32/process.h"

namespace platform {

}  // namespace platform

// The program prints nothing, so the C++ runtime's verbose terminate handler
// (which writes the exception's demangled name to standard error) is of no
// use; this one takes its place, and with it the demangler and the printf
// machinery, whose imports older Windows lack, stay out of the program.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx

namespace platform {

void StartProcess() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  _controlfp(_PC_53, _MCW_PC);
}

}  // namespace platform
