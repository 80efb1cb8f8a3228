// rand_s for std::random_device, which libstdc++'s string code links in and
// the programs never use: taken from advapi32's RtlGenRandom, looked up by
// the A forms. mingw-w64's own looks it up with LoadLibraryW and
// GetModuleHandleW, stubs that fail on Windows 95, 98 and ME; defining the
// import's pointer here keeps its object out of the link.
#include <errno.h>
#include "platform/win32/windows_header.h"

namespace {

using GenRandom = BOOLEAN(WINAPI*)(PVOID buffer, ULONG length);

int __cdecl RandS(unsigned int* value) {
  if (value == nullptr) return EINVAL;
  static GenRandom generate = nullptr;
  if (generate == nullptr) {
    const HMODULE advapi = LoadLibraryA("advapi32.dll");
    if (advapi == nullptr) return EINVAL;
    generate = reinterpret_cast<GenRandom>(
        reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")));
    if (generate == nullptr) return EINVAL;  // before Windows XP
  }
  return generate(value, sizeof *value) ? 0 : EINVAL;
}

}  // namespace

extern "C" {
// The pointer a dllimport call of rand_s goes through.
int(__cdecl* corvane_rand_s)(unsigned int*) __asm__("__imp__rand_s") = RandS;
}
