#include "about/Form.h"

#include <exception>

namespace about {

const Control* Form::Find(const std::string& controlName) const {
  for (const Control& c : controls) {
    if (c.name == controlName) return &c;
  }
  return nullptr;
}

void AbsolutePosition(const Form& form, const Control& control, int& left, int& top) {
  left = control.left;
  top = control.top;
  for (const Control* c = form.Find(control.container); c != nullptr; c = form.Find(c->container)) {
    left += c->left;
    top += c->top;
  }
}

const Font* FontOf(const Form& form, const Control& control) {
  for (const Control* c = &control; c != nullptr; c = form.Find(c->container)) {
    if (!c->font.name.empty()) return &c->font;
  }
  return nullptr;
}

OleColor ButtonFace(const Form& form, const Control& button) {
  if (!button.graphicalStyle) return kButtonFaceColor;
  if (button.backColor != kNoColor) return button.backColor;
  for (const Control* c = form.Find(button.container); c != nullptr; c = form.Find(c->container)) {
    if (c->backColor != kNoColor) return c->backColor;
  }
  return form.backColor;
}

// Whether a label's caption fits it on one line at 96 dpi, the resolution
// the form was laid out at. Text does not grow exactly in proportion with
// the resolution, so such a caption is drawn on one line and whole at any
// other, even a few pixels past the label's edge, rather than wrapped out of
// sight; a caption that the form itself cuts or wraps stays so.
bool FitsOneLineAsDesigned(const Control& label, const Font& font) {
  const int width = platform::TextWidth(font, label.caption, 96);
  return width >= 0 && width <= TwipsToPixels(label.width, 96);
}

platform::ShownForm Shown(const Form& form) {
  platform::ShownForm shown;
  shown.clientWidth = form.clientWidth;
  shown.clientHeight = form.clientHeight;
  shown.centred = form.startUpPosition == 2;
  shown.fixedDialogBorder = form.borderStyle == 3;
  shown.titleBar = !form.caption.empty() || form.controlBox;
  shown.showInTaskbar = form.showInTaskbar;
  shown.backColor = form.backColor;
  shown.icon = form.icon;
  shown.title = form.caption;
  for (const Control& c : form.controls) {
    platform::ShownControl& s = shown.controls.emplace_back();
    s.name = c.name;
    s.kind = c.kind;
    AbsolutePosition(form, c, s.left, s.top);
    s.width = c.width;
    s.height = c.height;
    s.caption = c.caption;
    s.pictures = c.pictures;
    if (const Font* font = FontOf(form, c)) s.font = *font;
    s.centred = c.alignment == Alignment::Center;
    s.backColor = c.kind == ControlKind::CommandButton ? ButtonFace(form, c) : c.backColor;
    s.foreColor = c.foreColor;
    s.wordWrap = c.wordWrap;
    s.tabStop = c.tabStop;
    s.wholeLine = c.kind == ControlKind::Label && FitsOneLineAsDesigned(c, s.font);
    s.accessibleName = c.accessibleName;
    s.accessibleDescription = c.accessibleDescription;
  }
  return shown;
}

namespace {

// The window's input, to the form. An event whose handler fails unloads
// the form; the failure is kept and reported once the window is gone.
class Input final : public platform::FormEvents {
 public:
  explicit Input(Form& form) : form_(form) {}
  bool KeyPressed(int keyAscii) noexcept override {
    return Run([&] { return about::KeyPressed(form_, keyAscii); });
  }
  bool MouseDown(int x, int y) noexcept override {
    return Run([&] { return about::MouseDown(form_, x, y); });
  }
  bool MouseUp(int x, int y) noexcept override {
    return Run([&] { return about::MouseUp(form_, x, y); });
  }
  bool ControlClicked(int index) noexcept override {
    return Run([&] { return about::ControlClicked(form_, index); });
  }
  bool Closed() noexcept override {
    return Run([&] { return about::Closed(form_); });
  }

  // Rethrows what failed inside an event, if anything did.
  void ReportFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  template <typename Event>
  bool Run(Event event) noexcept {
    if (failure_) return true;
    try {
      return event();
    } catch (...) {
      failure_ = std::current_exception();
      form_.loaded = false;
      return true;
    }
  }

  Form& form_;
  std::exception_ptr failure_;
};

}  // namespace

void ShowModal(Form& form) {
  Input input(form);
  platform::ShowFormModal(Shown(form), input);
  input.ReportFailure();
}

int HitTest(const Form& form, int x, int y) {
  int best = -1, bestDepth = -1;
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const Control& c = form.controls[i];
    int left = 0, top = 0;
    AbsolutePosition(form, c, left, top);
    if (x < left || x >= left + c.width || y < top || y >= top + c.height) continue;
    int depth = 0;
    for (const Control* k = form.Find(c.container); k != nullptr; k = form.Find(k->container)) {
      ++depth;
    }
    if (depth >= bestDepth) {
      best = static_cast<int>(i);
      bestDepth = depth;
    }
  }
  return best;
}

bool KeyPressed(Form& form, int keyAscii) {
  if (form.keyPreview && form.KeyPress) {
    auto key = static_cast<std::int16_t>(keyAscii);
    form.KeyPress(key);
  }
  return !form.loaded;
}

bool MouseDown(Form& form, int x, int y) {
  form.pressed = HitTest(form, x, y);
  return !form.loaded;
}

bool MouseUp(Form& form, int x, int y) {
  const int target = HitTest(form, x, y);
  const int pressed = form.pressed;
  form.pressed = -1;
  if (target >= 0 && target == pressed) return ControlClicked(form, target);
  return !form.loaded;
}

bool Closed(Form& form) {
  form.loaded = false;  // closing the window unloads the form
  return true;
}

bool ControlClicked(Form& form, int index) {
  const auto at = static_cast<std::size_t>(index);
  if (index >= 0 && at < form.controls.size() && form.controls[at].Click) form.controls[at].Click();
  return !form.loaded;
}

}  // namespace about
