/* version_probe.exe: prints what GetVersion reports, "9x 4.10" or "nt 5.1",
 * so that a test can see that Wine's version setting for a program name
 * (AppDefaults) takes. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <windows.h>

int main(void) {
  const DWORD version = GetVersion();
  printf("%s %lu.%lu\n", (version & 0x80000000u) ? "9x" : "nt", (unsigned long)(version & 0xFF),
         (unsigned long)((version >> 8) & 0xFF));
  return 0;
}
