#include "platform/win32/window_api.h"

#include "platform/platform.h"

namespace platform {

namespace {

template <typename Function>
bool Find(HMODULE library, const char* name, Function& function) {
  if (library == nullptr) return false;
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

}  // namespace

const WindowApi& Win() {
  static WindowApi api;
  static bool loaded = false;
  if (!loaded) {
    const HMODULE user32 = LoadLibraryA("user32.dll");
    const HMODULE gdi32 = LoadLibraryA("gdi32.dll");
    bool all = true;
#define CORVANE_FIND_USER32(name) all = Find(user32, #name, api.name) && all;
#define CORVANE_FIND_GDI32(name) all = Find(gdi32, #name, api.name) && all;
    CORVANE_USER32(CORVANE_FIND_USER32)
    CORVANE_GDI32(CORVANE_FIND_GDI32)
#undef CORVANE_FIND_USER32
#undef CORVANE_FIND_GDI32
    if (!all) throw Failure("no window library");
    loaded = true;
  }
  return api;
}

}  // namespace platform
