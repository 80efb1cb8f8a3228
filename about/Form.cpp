#include "about/Form.h"

namespace about {

const Control* Form::Find(const std::string& controlName) const {
  for (const Control& c : controls) {
    if (c.name == controlName) return &c;
  }
  return nullptr;
}

int TwipsToPixels(int twips, double dpi) {
  const double pixels = twips * dpi / 1440.0;
  return static_cast<int>(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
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

bool ControlClicked(Form& form, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < form.controls.size() &&
      form.controls[index].Click) {
    form.controls[index].Click();
  }
  return !form.loaded;
}

}  // namespace about
