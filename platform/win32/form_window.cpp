// Forms as real Win32 windows, drawn from their layout data. Every call that
// takes text is the ANSI form, which Windows 95, 98 and ME implement.
#include "platform/win32/windows_header.h"

#include <functional>
#include <vector>

#include "base/layout.h"
#include "platform/platform.h"
#include "platform/win32/form_style.h"
#include "platform/win32/resource.h"
#include "platform/win32/window_api.h"

namespace platform {

namespace {

constexpr char kClassName[] = "CorvaneForm";
constexpr COLORREF kTransparentKey = RGB(255, 0, 255);
constexpr int kFirstControlId = 100;

struct View {
  const ShownForm* form = nullptr;
  FormEvents* events = nullptr;
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  int dpiX = 96, dpiY = 96;
  std::vector<HFONT> fonts;       // one per control, or null
  std::vector<bool> whole;        // a label drawn on one line, past its edge if need be
  std::vector<HBITMAP> pictures;  // transparent parts made black
  std::vector<HBITMAP> masks;     // monochrome: 1 where transparent
  HBRUSH back = nullptr;
  bool done = false;
};

COLORREF Resolve(OleColor color) {
  if (color & kSystemColorFlag) return Win().GetSysColor(int(color & 0xFF));
  return COLORREF(color & 0x00FFFFFF);  // 0x00BBGGRR is a COLORREF already
}

RECT ControlRect(const View& v, const ShownControl& c) {
  const base::PixelRect r = base::Place(c.left, c.top, c.width, c.height, v.dpiX, v.dpiY);
  return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

HFONT MakeFont(const Font& font, int dpiY) {
  if (font.name.empty()) return nullptr;
  return Win().CreateFontA(-int(font.size * dpiY / 72.0 + 0.5), 0, 0, 0,
                           font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, ToAnsi(font.name).c_str());
}

// Windows ships the design's bitmap alone, drawn at the size shown for
// either of the logo's sources.
HBITMAP LoadPicture(HINSTANCE instance, const std::string& name) {
  if (name != "logo" && name != "logo@2x") return nullptr;
  return static_cast<HBITMAP>(Win().LoadImageA(instance, MAKEINTRESOURCEA(IDB_LOGO), IMAGE_BITMAP,
                                               0, 0, LR_CREATEDIBSECTION));
}

// The picture's transparent colour as a monochrome mask (1 where
// transparent), and the picture's transparent parts made black, so that
// SRCAND with the mask and then SRCPAINT with the picture draw it over
// whatever is below: the way every Windows since 3.0 can.
HBITMAP MakeMask(HBITMAP picture) {
  BITMAP info;
  if (picture == nullptr || Win().GetObjectA(picture, sizeof info, &info) == 0) return nullptr;
  HBITMAP mask = Win().CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  HDC source = Win().CreateCompatibleDC(nullptr), target = Win().CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = Win().SelectObject(source, picture),
          oldTarget = Win().SelectObject(target, mask);
  Win().SetBkColor(source, kTransparentKey);  // colour to monochrome: the back colour gives 1
  Win().BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  Win().SetBkColor(source, RGB(0, 0, 0));  // monochrome to colour: 1 gives the back colour
  Win().SetTextColor(source, RGB(255, 255, 255));
  Win().BitBlt(source, 0, 0, info.bmWidth, info.bmHeight, target, 0, 0, SRCAND);
  Win().SelectObject(source, oldSource);
  Win().SelectObject(target, oldTarget);
  Win().DeleteDC(source);
  Win().DeleteDC(target);
  return mask;
}

void DrawPicture(HDC dc, HBITMAP picture, HBITMAP mask, const RECT& r) {
  BITMAP info;
  if (Win().GetObjectA(picture, sizeof info, &info) == 0) return;
  HDC source = Win().CreateCompatibleDC(dc);
  const int w = r.right - r.left, h = r.bottom - r.top;
  Win().SetStretchBltMode(dc, COLORONCOLOR);
  const COLORREF back = Win().SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF text = Win().SetTextColor(dc, RGB(0, 0, 0));
  HGDIOBJ old = Win().SelectObject(source, mask);
  Win().StretchBlt(dc, r.left, r.top, w, h, source, 0, 0, info.bmWidth, info.bmHeight, SRCAND);
  Win().SelectObject(source, picture);
  Win().StretchBlt(dc, r.left, r.top, w, h, source, 0, 0, info.bmWidth, info.bmHeight, SRCPAINT);
  Win().SelectObject(source, old);
  Win().SetBkColor(dc, back);
  Win().SetTextColor(dc, text);
  Win().DeleteDC(source);
}

// The form has been unloaded: the modal loop is woken, whatever message
// brought it here (one sent from another process included), and ends.
void Finish(View& v) {
  v.done = true;
  if (v.window != nullptr) Win().PostMessageA(v.window, WM_NULL, 0, 0);
}

// Runs one form event (the form never throws); the form unloaded, the
// window closes.
void Run(View& v, const std::function<bool(FormEvents&)>& event) {
  if (v.done) return;
  if (event(*v.events)) Finish(v);
}

void Paint(View& v, HDC dc) {
  RECT client;
  Win().GetClientRect(v.window, &client);
  Win().FillRect(dc, &client, v.back);
  Win().SetBkMode(dc, TRANSPARENT);
  const auto& controls = v.form->controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ShownControl& c = controls[i];
    if (c.kind == ControlKind::CommandButton) continue;  // a window of its own
    RECT r = ControlRect(v, c);
    if (c.backColor != kNoColor) {
      HBRUSH brush = Win().CreateSolidBrush(Resolve(c.backColor));
      Win().FillRect(dc, &r, brush);
      Win().DeleteObject(brush);
    }
    switch (c.kind) {
      case ControlKind::Frame:
        Win().DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        break;
      case ControlKind::Picture:
        // The picture fills the control: its size in twips is the control's,
        // so at any resolution it scales with the rest.
        if (v.pictures[i] != nullptr && v.masks[i] != nullptr) {
          DrawPicture(dc, v.pictures[i], v.masks[i], r);
        }
        break;
      case ControlKind::Label: {
        HGDIOBJ old = v.fonts[i] ? Win().SelectObject(dc, v.fonts[i]) : nullptr;
        Win().SetTextColor(dc, Resolve(c.foreColor));
        UINT format = DT_NOPREFIX;
        format |= v.whole[i]   ? UINT{DT_SINGLELINE | DT_NOCLIP}
                  : c.wordWrap ? UINT{DT_WORDBREAK}
                               : UINT{DT_SINGLELINE};
        format |= c.centred ? UINT{DT_CENTER} : UINT{DT_LEFT};
        const std::string caption = ToAnsi(c.caption);
        Win().DrawTextA(dc, caption.c_str(), int(caption.size()), &r, format);
        if (old) Win().SelectObject(dc, old);
        break;
      }
      case ControlKind::CommandButton:
        break;
    }
  }
}

// A button: the colour the form gives it, a raised edge,
// sunken while pushed, and the focus rectangle.
void DrawButton(View& v, const DRAWITEMSTRUCT& item) {
  const std::size_t index = item.CtlID - kFirstControlId;
  if (index >= v.form->controls.size()) return;
  const ShownControl& c = v.form->controls[index];
  RECT r = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  HBRUSH brush = Win().CreateSolidBrush(Resolve(c.backColor));  // the form decided it
  Win().FillRect(item.hDC, &r, brush);
  Win().DeleteObject(brush);
  Win().DrawEdge(item.hDC, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  Win().SetBkMode(item.hDC, TRANSPARENT);
  Win().SetTextColor(item.hDC, Resolve(c.foreColor));
  HGDIOBJ old = v.fonts[index] ? Win().SelectObject(item.hDC, v.fonts[index]) : nullptr;
  RECT text = r;
  if (pushed) Win().OffsetRect(&text, 1, 1);
  const std::string caption = ToAnsi(c.caption);
  Win().DrawTextA(item.hDC, caption.c_str(), int(caption.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) Win().SelectObject(item.hDC, old);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = r;
    Win().InflateRect(&focus, -4, -4);
    Win().DrawFocusRect(item.hDC, &focus);
  }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* v = reinterpret_cast<View*>(Win().GetWindowLongA(window, GWL_USERDATA));
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    Win().SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG>(create->lpCreateParams));
    return Win().DefWindowProcA(window, message, wParam, lParam);
  }
  if (v == nullptr) return Win().DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = Win().BeginPaint(window, &ps);
      Paint(*v, dc);
      Win().EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      const int x = base::PixelsToTwips(short(LOWORD(lParam)), v->dpiX);
      const int y = base::PixelsToTwips(short(HIWORD(lParam)), v->dpiY);
      const bool down = message == WM_LBUTTONDOWN;
      Run(*v, [=](FormEvents& e) { return down ? e.MouseDown(x, y) : e.MouseUp(x, y); });
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        const int index = int(LOWORD(wParam)) - kFirstControlId;
        Run(*v, [=](FormEvents& e) { return e.ControlClicked(index); });
      }
      return 0;
    case WM_DRAWITEM:
      DrawButton(*v, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CLOSE:  // the form is told, and decides
      Run(*v, [](FormEvents& e) { return e.Closed(); });
      return 0;
    default:
      return Win().DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int TextWidth(const Font& font, const std::wstring& text, int dpi) {
  HDC dc = Win().CreateCompatibleDC(nullptr);
  if (dc == nullptr) return -1;
  HFONT made = MakeFont(font, dpi);
  HGDIOBJ old = made != nullptr ? Win().SelectObject(dc, made) : nullptr;
  const std::string bytes = ToAnsi(text);
  RECT r{0, 0, 0, 0};
  Win().DrawTextA(dc, bytes.c_str(), int(bytes.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (old != nullptr) Win().SelectObject(dc, old);
  if (made != nullptr) Win().DeleteObject(made);
  Win().DeleteDC(dc);
  return int(r.right - r.left);
}

void ShowFormModal(const ShownForm& form, FormEvents& events) {
  View v;
  v.form = &form;
  v.events = &events;
  v.instance = GetModuleHandleA(nullptr);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = v.instance;
  wc.hCursor = Win().LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  if (!form.icon.empty()) {
    wc.hIcon = static_cast<HICON>(
        Win().LoadImageA(v.instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 32, 32, 0));
    wc.hIconSm = static_cast<HICON>(
        Win().LoadImageA(v.instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 16, 16, 0));
  }
  wc.lpszClassName = kClassName;
  if (!Win().RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Failure("cannot register the window class");
  }

  HDC screen = Win().GetDC(nullptr);
  v.dpiX = screen ? Win().GetDeviceCaps(screen, LOGPIXELSX) : 96;
  v.dpiY = screen ? Win().GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) Win().ReleaseDC(nullptr, screen);
  if (v.dpiX <= 0) v.dpiX = 96;
  if (v.dpiY <= 0) v.dpiY = 96;

  v.back = Win().CreateSolidBrush(Resolve(form.backColor));
  for (const ShownControl& c : form.controls) {
    const bool texty = c.kind == ControlKind::Label || c.kind == ControlKind::CommandButton;
    v.fonts.push_back(texty ? MakeFont(c.font, v.dpiY) : nullptr);
    v.whole.push_back(c.wholeLine);  // the form decided it
    const RECT r = ControlRect(v, c);
    HBITMAP picture = c.kind == ControlKind::Picture
                          ? LoadPicture(v.instance, PictureFor(c, int(r.right - r.left)))
                          : nullptr;
    v.masks.push_back(MakeMask(picture));
    v.pictures.push_back(picture);
  }

  const DWORD style = FormStyle(form), exStyle = FormExStyle(form);
  RECT outer{0, 0, base::TwipsToPixels(form.clientWidth, v.dpiX),
             base::TwipsToPixels(form.clientHeight, v.dpiY)};
  Win().AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (form.centred) {
    x = (Win().GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = (Win().GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  v.window = Win().CreateWindowExA(exStyle, kClassName, ToAnsi(form.title).c_str(), style, x, y,
                                   width, height, nullptr, nullptr, v.instance, &v);
  if (v.window == nullptr) {
    for (HFONT f : v.fonts)
      if (f) Win().DeleteObject(f);
    Win().DeleteObject(v.back);
    throw Failure("cannot create the window");
  }

  HWND focus = nullptr;
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const ShownControl& c = form.controls[i];
    if (c.kind != ControlKind::CommandButton) continue;
    const RECT r = ControlRect(v, c);
    HWND button = Win().CreateWindowExA(
        0, "BUTTON", ToAnsi(c.caption).c_str(),
        WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (c.tabStop ? WS_TABSTOP : 0), r.left, r.top,
        r.right - r.left, r.bottom - r.top, v.window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), v.instance, nullptr);
    if (button && v.fonts[i]) Win().SendMessageA(button, WM_SETFONT, WPARAM(v.fonts[i]), FALSE);
    if (button && c.tabStop && focus == nullptr) focus = button;
  }

  Win().ShowWindow(v.window, SW_SHOW);
  Win().UpdateWindow(v.window);
  Win().SetForegroundWindow(v.window);
  Win().SetFocus(focus ? focus : v.window);

  // Modal: this loop runs until the form is unloaded. Every typed character
  // goes to the form first (which passes it to its KeyPress with key
  // preview), then to the control that has the focus.
  MSG msg;
  while (!v.done) {
    const int got = Win().GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) Win().PostQuitMessage(int(msg.wParam));
      break;
    }
    if (msg.message == WM_CHAR && (msg.hwnd == v.window || Win().IsChild(v.window, msg.hwnd))) {
      const int key = int(msg.wParam);
      Run(v, [=](FormEvents& e) { return e.KeyPressed(key); });
      if (v.done) break;
    }
    Win().TranslateMessage(&msg);
    Win().DispatchMessageA(&msg);
  }

  Win().DestroyWindow(v.window);
  for (HFONT f : v.fonts)
    if (f) Win().DeleteObject(f);
  for (HBITMAP b : v.pictures)
    if (b) Win().DeleteObject(b);
  for (HBITMAP b : v.masks)
    if (b) Win().DeleteObject(b);
  Win().DeleteObject(v.back);
}

}  // namespace platform
