// frmSplash, the about screen: its layout as data and its event procedures.
//
// Nothing here knows a window toolkit. A platform's ShowFormModal draws the
// form from this data, delivers key presses and clicks to the handlers, and
// closes the window once the form is unloaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace about {

enum class ControlKind { Frame, Picture, Label, CommandButton };
enum class Alignment { Left, Center };

// Colours as the form stores them: 0x00BBGGRR, or a system colour when the
// high bit is set (0x80000000 + index).
using OleColor = std::uint32_t;
constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor kSplashBackColor = 0x00C0FFFFu;            // red 255, green 255, blue 192
constexpr OleColor kDesktopColor = kSystemColorFlag | 1;      // system colour 1
constexpr OleColor kButtonTextColor = kSystemColorFlag | 18;  // system colour 18
constexpr OleColor kNoColor = 0xFFFFFFFFu;                    // transparent: the container shows

struct Font {
  std::wstring name;  // empty: the container's font
  double size = 0;    // points
  bool bold = false;
};

struct Control {
  std::string name;
  ControlKind kind;
  std::string container;         // the form's or another control's name
  int left, top, width, height;  // twips, relative to the container
  std::wstring caption;          // text of a label or button
  std::string picture;           // resource name of a picture
  Font font;
  Alignment alignment = Alignment::Left;
  OleColor backColor = kSplashBackColor;
  OleColor foreColor = kButtonTextColor;
  bool wordWrap = false;
  bool graphicalStyle = false;  // a button that takes its back colour
  bool tabStop = false;         // can take the keyboard focus
  std::function<void()> Click;  // empty: the control handles no click
};

struct Form {
  std::string name;
  int clientWidth, clientHeight;  // twips
  int startUpPosition;            // 2: centred on the screen
  int borderStyle;                // 3: fixed dialog
  bool controlBox, minButton, maxButton;
  std::wstring caption;  // empty with no control box: no title bar
  bool showInTaskbar;
  bool keyPreview;
  OleColor backColor;
  std::string icon;               // resource name of the application icon
  std::vector<Control> controls;  // containers come before what they hold
  std::function<void(std::int16_t& KeyAscii)> KeyPress;
  bool loaded = true;  // cleared by Unload

  const Control* Find(const std::string& controlName) const;
};

// Twips to pixels for a screen of the given resolution (dots per inch).
int TwipsToPixels(int twips, double dpi);

// Position of a control in twips relative to the form's client area.
void AbsolutePosition(const Form& form, const Control& control, int& left, int& top);

// frmSplash's layout, without its event procedures.
Form LoadSplash();

// Wires frmSplash's event procedures (Form_KeyPress, Frame1_Click,
// B_SplashClose_Click) to the form, which must then stay where it is.
void WireEvents(Form& form);

// Loads frmSplash and shows it modally; returns once it has been unloaded.
void ShowSplash();

}  // namespace about
