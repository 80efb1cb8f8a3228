// The Win32 window styles a shown form asks for.
#include <gtest/gtest.h>

#include "about/Form.h"
#include "about/frmSplash.h"
#include "platform/win32/form_style.h"

namespace {

TEST(Win32FormStyle, TheAboutScreenIsAFixedFramePopupWithoutCaption) {
  const platform::ShownForm shown = about::Shown(about::LoadSplash());
  ASSERT_FALSE(shown.titleBar);
  const DWORD style = platform::FormStyle(shown);
  // WS_CAPTION is two bits, WS_BORDER | WS_DLGFRAME, so the masked value is compared whole; a
  // nonzero check would also pass for a frame alone.
  EXPECT_EQ(style & WS_CAPTION, DWORD(WS_DLGFRAME));  // the frame, no caption
  EXPECT_EQ(style & WS_SYSMENU, 0U);
  EXPECT_NE(style & WS_POPUP, 0U);
  EXPECT_EQ(platform::FormExStyle(shown), DWORD(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW));
}

TEST(Win32FormStyle, ATitleBarGivesACaptionAndACloseBox) {
  platform::ShownForm shown;
  shown.titleBar = true;
  shown.showInTaskbar = true;
  for (bool fixed : {false, true}) {
    shown.fixedDialogBorder = fixed;
    const DWORD style = platform::FormStyle(shown);
    EXPECT_EQ(style & WS_CAPTION, DWORD(WS_CAPTION)) << fixed;
    EXPECT_NE(style & WS_SYSMENU, 0U) << fixed;
  }
  // fixedDialogBorder is still true from the loop's last pass, hence the dialog frame bit here.
  EXPECT_EQ(platform::FormExStyle(shown), DWORD(WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW));
  shown.titleBar = false;
  shown.fixedDialogBorder = false;
  // With neither title bar nor fixed border, WS_BORDER alone remains of the two caption bits.
  EXPECT_EQ(platform::FormStyle(shown) & WS_CAPTION, DWORD(WS_BORDER));
}

}  // namespace
