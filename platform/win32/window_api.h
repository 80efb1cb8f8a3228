// The window, drawing and account libraries, loaded where first needed: a
// check that shows nothing loads only kernel32 and the C runtime (USER32's
// start-up alone made a check that finds enough space cost 1.6 times an exe
// that calls the same two kernel32 functions). Every Windows from 95 on has
// these libraries and these functions; each is looked up by name, once.
#pragma once

#include "platform/win32/windows_header.h"

namespace platform {

// A function of a system library by name, as its declaration's type; null
// when the library (or the function) is missing.
template <typename Function>
Function Procedure(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// clang-format off
#define CORVANE_USER32(X) \
  X(AdjustWindowRectEx)   \
  X(BeginPaint)           \
  X(CreateWindowExA)      \
  X(DefWindowProcA)       \
  X(DestroyWindow)        \
  X(DispatchMessageA)     \
  X(DrawEdge)             \
  X(DrawFocusRect)        \
  X(DrawTextA)            \
  X(EndPaint)             \
  X(FillRect)             \
  X(GetClientRect)        \
  X(GetDC)                \
  X(GetMessageA)          \
  X(GetSysColor)          \
  X(GetSystemMetrics)     \
  X(GetWindowLongA)       \
  X(InflateRect)          \
  X(IsChild)              \
  X(LoadCursorA)          \
  X(LoadImageA)           \
  X(MessageBoxA)          \
  X(OffsetRect)           \
  X(PostMessageA)         \
  X(PostQuitMessage)      \
  X(RegisterClassExA)     \
  X(ReleaseDC)            \
  X(SendMessageA)         \
  X(SetFocus)             \
  X(SetForegroundWindow)  \
  X(SetWindowLongA)       \
  X(ShowWindow)           \
  X(TranslateMessage)     \
  X(UpdateWindow)
#define CORVANE_GDI32(X) \
  X(BitBlt)              \
  X(CreateBitmap)        \
  X(CreateCompatibleDC)  \
  X(CreateFontA)         \
  X(CreateSolidBrush)    \
  X(DeleteDC)            \
  X(DeleteObject)        \
  X(GetDeviceCaps)       \
  X(GetObjectA)          \
  X(SelectObject)        \
  X(SetBkColor)          \
  X(SetBkMode)           \
  X(SetStretchBltMode)   \
  X(SetTextColor)        \
  X(StretchBlt)
// clang-format on

struct WindowApi {
#define CORVANE_POINTER(name) decltype(&::name) name = nullptr;
  CORVANE_USER32(CORVANE_POINTER)
  CORVANE_GDI32(CORVANE_POINTER)
#undef CORVANE_POINTER
};

// USER32 and GDI32, loaded and looked up the first time; throws
// platform::Failure when a library or a function is missing.
const WindowApi& Win();

}  // namespace platform
