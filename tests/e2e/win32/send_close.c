/* send_close.exe CLASS: waits up to ten seconds for a top-level window of
 * that class and sends it WM_CLOSE, as another program (a task manager, a
 * logoff) would; exits 0 once the message was delivered. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (int i = 0; i < 100; ++i) {
    HWND window = FindWindowA(argv[1], NULL);
    if (window != NULL) {
      DWORD_PTR result = 0;
      return SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result) ? 0 : 1;
    }
    Sleep(100);
  }
  return 3;
}
