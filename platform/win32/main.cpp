#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/win32/process.h"
#include "run/Module1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  platform::Start();
  Module1::Main();
  return 0;
}
