#include "platform/win32/windows_header.h"

#include "platform/win32/process.h"
#include "run/Module1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  platform::Start();
  Module1::Main();
  return 0;
}
