#include "platform/win32/form_style.h"

namespace platform {

DWORD FormStyle(const ShownForm& form) {
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (form.titleBar) {
    style |= WS_CAPTION | WS_SYSMENU;  // WS_CAPTION holds WS_BORDER and WS_DLGFRAME
  } else {
    style |= form.fixedDialogBorder ? WS_DLGFRAME : WS_BORDER;
  }
  return style;
}

DWORD FormExStyle(const ShownForm& form) {
  return WS_EX_DLGMODALFRAME | (form.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);
}

}  // namespace platform
