#include "platform/win32/window_api.h"

#include "platform/platform.h"

namespace platform {

const WindowApi& Win() {
  static WindowApi api;
  static bool loaded = false;
  if (!loaded) {
    const HMODULE user32 = LoadLibraryA("user32.dll");
    const HMODULE gdi32 = LoadLibraryA("gdi32.dll");
    bool all = true;
#define CORVANE_FIND(library, name)                         \
  api.name = Procedure<decltype(api.name)>(library, #name); \
  all = all && api.name != nullptr;
#define CORVANE_FIND_USER32(name) CORVANE_FIND(user32, name)
#define CORVANE_FIND_GDI32(name) CORVANE_FIND(gdi32, name)
    CORVANE_USER32(CORVANE_FIND_USER32)
    CORVANE_GDI32(CORVANE_FIND_GDI32)
#undef CORVANE_FIND_USER32
#undef CORVANE_FIND_GDI32
#undef CORVANE_FIND
    if (!all) throw Failure("no window library");
    loaded = true;
  }
  return api;
}

}  // namespace platform
