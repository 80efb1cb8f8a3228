// Forms as data: controls with their kind, container, twips, texts, fonts and
// colours, the form's own properties, and the handlers of its events.
//
// Nothing here knows a window toolkit. ShowModal hands the platform the form
// as a window shows it; the platform reports key presses and mouse buttons,
// which reach the functions below, and closes the window once the form is
// unloaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/layout.h"
#include "platform/platform.h"

namespace about {

using platform::ControlKind;
using platform::Font;  // a control's name empty: the container's font
using platform::kButtonFaceColor;
using platform::kButtonTextColor;
using platform::kDesktopColor;
using platform::kNoColor;
using platform::OleColor;
enum class Alignment { Left, Center };

constexpr OleColor kSplashBackColor = 0x00C0FFFFu;  // red 255, green 255, blue 192

struct Control {
  std::string name;
  ControlKind kind;
  std::string container;                          // the form's or another control's name
  int left, top, width, height;                   // twips, relative to the container
  std::wstring caption;                           // text of a label or button
  std::vector<platform::PictureSource> pictures;  // a picture's sources, smallest first
  Font font;
  Alignment alignment = Alignment::Left;
  OleColor backColor = kSplashBackColor;
  OleColor foreColor = kButtonTextColor;
  bool wordWrap = false;
  bool graphicalStyle = false;         // a button that takes its back colour
  bool tabStop = false;                // can take the keyboard focus
  std::wstring accessibleName;         // what a screen reader calls a picture
  std::wstring accessibleDescription;  // and how it describes it
  std::function<void()> Click;         // empty: the control handles no click
};

struct Form {
  std::string name;
  int clientWidth, clientHeight;  // twips
  int startUpPosition;            // 2: centred on the screen
  int borderStyle;                // 3: fixed dialog
  bool controlBox;
  std::wstring caption;  // empty with no control box: no title bar
  bool showInTaskbar;
  bool keyPreview;
  OleColor backColor;
  std::string icon;               // resource name of the application icon
  std::vector<Control> controls;  // containers come before what they hold
  std::function<void(std::int16_t& KeyAscii)> KeyPress;
  bool loaded = true;  // cleared when the form is unloaded
  int pressed = -1;    // the control under the last mouse press

  const Control* Find(const std::string& controlName) const;
};

// Twips to pixels for a screen of the given resolution (dots per inch).
using base::TwipsToPixels;

// The form as a window shows it: positions from the client area's corner,
// fonts resolved through the containers.
platform::ShownForm Shown(const Form& form);

// Shows the form modally through the platform, its input going to the
// functions below; returns once it has been unloaded. A handler that fails
// unloads the form, and its failure is thrown here once the window is gone.
void ShowModal(Form& form);

// The colour a button is drawn in: the system's button face in the standard
// style; in the graphical style its own, else its nearest container's, else
// the form's.
OleColor ButtonFace(const Form& form, const Control& button);

// Whether a label's caption fits it on one line at the 96 dpi the form was
// laid out at (then it is drawn whole at any resolution), in the font given.
bool FitsOneLineAsDesigned(const Control& label, const Font& font);

// The font a control draws with: its own, else its nearest container's;
// null when none has one.
const Font* FontOf(const Form& form, const Control& control);

// Position of a control in twips relative to the form's client area.
void AbsolutePosition(const Form& form, const Control& control, int& left, int& top);

// The control a point falls on (twips from the client area's corner): the
// innermost, and of those the last drawn; -1 for the form itself.
int HitTest(const Form& form, int x, int y);

// Input as a platform reports it. Each returns true once the form has been
// unloaded, when the window must close.
bool KeyPressed(Form& form, int keyAscii);   // a key that typed a character
bool MouseDown(Form& form, int x, int y);    // the left button, in twips
bool MouseUp(Form& form, int x, int y);      // a click when on the pressed control
bool ControlClicked(Form& form, int index);  // a button pushed or activated
bool Closed(Form& form);                     // the window closed by the user: the form unloads

}  // namespace about
