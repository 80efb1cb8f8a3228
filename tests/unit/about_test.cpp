/*
 * Checks the splash form from its loaded description to the window it becomes. LoadSplash gives a
 * Form whose controls sit in one flat list, tied to their containers by name; WireEvents attaches
 * the handlers, and Shown turns the form into the platform::ShownForm that a window draws. Layout
 * tests skip WireEvents, while those that send clicks or keys call it first, because a handler
 * ends the form, seen as form.loaded turning false. The ShowSplash and ShowModal tests reset the
 * fake platform's shared state first, then use its whileFormOpen hook to play the user while the
 * form is open.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "tests/unit/test_names.h"

#include "about/frmSplash.h"
#include "tests/fake/fake_platform.h"

namespace {

using about::Control;
using about::ControlKind;

TEST(SplashLayout, ClientAreaIs502By294PixelsAt96Dpi) {
  const about::Form form = about::LoadSplash();
  // A twip is 1/1440 inch, so a pixel is 15 twips at 96 dpi and 12 at 120. A width near 7530 twips
  // gives 502 pixels at the first and about 627.5, here 628, at the second.
  EXPECT_EQ(about::TwipsToPixels(form.clientWidth, 96), 502);
  EXPECT_EQ(about::TwipsToPixels(form.clientHeight, 96), 294);
  EXPECT_EQ(about::TwipsToPixels(form.clientWidth, 120), 628);
  // (What the window makes of the form's other properties: ShownForm below.)
}

TEST(SplashLayout, EveryControlSitsInsideItsContainer) {
  const about::Form form = about::LoadSplash();
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const Control& c = form.controls[i];
    SCOPED_TRACE(c.name);
    // A control's position counts from its container's corner, so its bounds are the container's
    // size, or the client area's when the container is the form itself.
    int w = form.clientWidth, h = form.clientHeight;
    if (c.container != form.name) {
      const Control* parent = form.Find(c.container);
      ASSERT_NE(parent, nullptr);
      // Find points into form.controls, so the subtraction gives the parent's index. Each parent
      // must stand earlier in the list than the controls it holds.
      ASSERT_LT(parent - form.controls.data(), std::ptrdiff_t(i)) << "containers come first";
      w = parent->width;
      h = parent->height;
    }
    EXPECT_GE(c.left, 0);
    EXPECT_GE(c.top, 0);
    EXPECT_LE(c.left + c.width, w);
    EXPECT_LE(c.top + c.height, h);
  }
  int left = 0, top = 0;
  about::AbsolutePosition(form, *form.Find("Label7"), left, top);
  // Offsets add up through the nesting: Frame1 at 120, Frame2 at 120 within it and the label at
  // 240 within that make 480. Downwards it is 120, 1200 and 1440, or 2760, the same corner the
  // ShownForm table lists for Label7.
  EXPECT_EQ(left, 120 + 120 + 240);
  EXPECT_EQ(top, 120 + 1200 + 1440);
}

TEST(SplashLayout, ColoursFollowTheForm) {
  const about::Form form = about::LoadSplash();
  EXPECT_EQ(form.backColor, 0x00C0FFFFu);
  for (const Control& c : form.controls) {
    SCOPED_TRACE(c.name);
    if (c.name == "Image1") {
      // The picture has no colour of its own, so it is left out of the rule that controls share
      // the form's colour. Its sources are listed with the design's bitmap first and the double
      // one second.
      EXPECT_EQ(c.backColor, about::kNoColor);
      ASSERT_EQ(c.pictures.size(), 2U);
      EXPECT_EQ(c.pictures[0].resource, "logo");
      EXPECT_EQ(c.pictures[1].resource, "logo@2x");
    } else {
      EXPECT_EQ(c.backColor, form.backColor);
    }
  }
  EXPECT_EQ(form.Find("lblWarning")->foreColor, 0x80000001u);
  EXPECT_EQ(form.Find("Label1")->alignment, about::Alignment::Center);
  EXPECT_EQ(form.Find("Label1")->caption, L"Corvane  1.1");
}

TEST(SplashLayout, ControlsWithoutAFontDrawWithTheirContainers) {
  const about::Form form = about::LoadSplash();
  const about::Font* frame1 = about::FontOf(form, *form.Find("Frame1"));
  ASSERT_NE(frame1, nullptr);
  EXPECT_EQ(frame1->name, L"MS Sans Serif");
  // This compares pointers, not contents: a control without a font gets the very Font object of
  // its container, not an equal copy.
  EXPECT_EQ(about::FontOf(form, *form.Find("Frame2")), frame1);
  EXPECT_EQ(about::FontOf(form, *form.Find("Label4"))->name, L"Arial");
  // A copy, so that clearing a font leaves the loaded form as it was. The next line relies on
  // Frame1 being the first control.
  about::Form bare = form;
  bare.controls[0].font = {};  // Frame1 without a font: nothing above it has one
  EXPECT_EQ(about::FontOf(bare, *bare.Find("Frame2")), nullptr);
}

TEST(SplashLayout, OnlyTheCloseButtonTakesTheFocus) {
  const about::Form form = about::LoadSplash();
  for (const Control& c : form.controls) {
    // The equality works both ways: the close button must be a tab stop, and a tab stop on another
    // control fails as well.
    EXPECT_EQ(c.tabStop, c.name == "B_SplashClose") << c.name;
  }
  EXPECT_TRUE(form.Find("B_SplashClose")->graphicalStyle);
}

TEST(SplashEvents, OuterFrameCloseButtonAndAnyKeyUnloadTheForm) {
  for (const char* how : {"key", "Frame1", "B_SplashClose"}) {
    SCOPED_TRACE(how);
    // Each way of closing needs a fresh form, since the pass before it left its own unloaded.
    about::Form form = about::LoadSplash();
    about::WireEvents(form);
    ASSERT_TRUE(form.loaded);
    if (std::string(how) == "key") {
      // KeyPress takes its key by reference, so a named variable is needed where a literal would
      // not bind.
      std::int16_t key = 27;
      form.KeyPress(key);
    } else {
      form.Find(how)->Click();
    }
    EXPECT_FALSE(form.loaded);
  }
}

TEST(SplashEvents, LabelsPictureAndInnerFrameHandleNoClick) {
  about::Form form = about::LoadSplash();
  about::WireEvents(form);
  for (const Control& c : form.controls) {
    const bool handles = c.name == "Frame1" || c.name == "B_SplashClose";
    // A handler that was not set converts to false, so this sees which controls were wired without
    // running anything.
    EXPECT_EQ(bool(c.Click), handles) << c.name;
  }
}

// What the window is handed: every control from the client area's corner,
// with the font it draws with, and the form's border, title bar and place.
TEST(ShownForm, PlacesEveryControlAndResolvesItsFont) {
  const about::Form form = about::LoadSplash();
  const platform::ShownForm shown = about::Shown(form);
  EXPECT_EQ(shown.clientWidth, form.clientWidth);
  EXPECT_EQ(shown.clientHeight, form.clientHeight);
  EXPECT_TRUE(shown.centred);
  EXPECT_TRUE(shown.fixedDialogBorder);
  EXPECT_FALSE(shown.titleBar);
  EXPECT_FALSE(shown.showInTaskbar);
  // The form's table, added up by hand: each control's corner from the
  // client area's, in twips, and the font it draws with (its own, or the
  // nearest container's).
  const struct {
    const char* name;
    int left, top;
    const wchar_t* font;
  } want[] = {
      {"Frame1", 120, 120, L"MS Sans Serif"},
      {"Image1", 240, 360, L"MS Sans Serif"},
      {"Label1", 3360, 360, L"Arial"},
      {"Frame2", 240, 1320, L"MS Sans Serif"},
      {"Label4", 480, 1560, L"Arial"},
      {"Label7", 480, 2760, L"Arial"},
      {"Label3", 480, 3240, L"Arial"},
      {"Label5", 960, 3600, L"Arial"},
      {"B_SplashClose", 5400, 3360, L"MS Sans Serif"},
      {"lblWarning", 480, 3960, L"Arial"},
  };
  // Both sizes are asserted before the loop because want, shown.controls and form.controls are
  // read with one index. The rows of want must therefore keep the form's own order.
  ASSERT_EQ(shown.controls.size(), std::size(want));
  ASSERT_EQ(shown.controls.size(), form.controls.size());
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const Control& c = form.controls[i];
    const platform::ShownControl& s = shown.controls[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.name, want[i].name);
    EXPECT_EQ(s.left, want[i].left);
    EXPECT_EQ(s.top, want[i].top);
    EXPECT_EQ(s.font.name, want[i].font);
    EXPECT_EQ(s.caption, c.caption);
    EXPECT_EQ(s.centred, c.alignment == about::Alignment::Center);
    EXPECT_EQ(s.accessibleName, c.accessibleName);
    EXPECT_EQ(s.accessibleDescription, c.accessibleDescription);
  }
  // The logo is the one control a screen reader needs words for.
  for (const platform::ShownControl& s : shown.controls) {
    // Again both ways: the logo must have a name, and a control that is not the logo must have
    // none.
    EXPECT_EQ(s.accessibleName.empty(), s.name != "Image1") << s.name;
  }
}

TEST(ShownForm, AButtonsColourIsDecidedByTheForm) {
  about::Form form = about::LoadSplash();
  // A name that is not found gives 0, which is also a real index, so pass only names the form has.
  // Both returns must be std::size_t for the lambda's type to be deduced.
  const auto index = [&](const char* name) {
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
      if (form.controls[i].name == name) return i;
    }
    return std::size_t(0);
  };
  const std::size_t close = index("B_SplashClose");
  // The references taken here and below point into form.controls, so the list must not grow or be
  // replaced while they are in use. The steps build on each other: each one removes the colour
  // that decided the step before, which lets the next source show through.
  Control& button = form.controls[close];
  ASSERT_TRUE(button.graphicalStyle);
  EXPECT_EQ(about::Shown(form).controls[close].backColor, button.backColor) << "its own";
  Control& frame = form.controls[index(button.container.c_str())];
  button.backColor = about::kNoColor;
  frame.backColor = 0x00123456u;
  EXPECT_EQ(about::Shown(form).controls[close].backColor, 0x00123456u) << "its container's";
  frame.backColor = about::kNoColor;
  // The search must find no colour between the button and the form, so the frame's own container
  // is cleared too. When the frame sits straight on the form, no control has that name and the
  // loop changes nothing.
  for (Control& c : form.controls) {
    if (&c != &button && c.name == frame.container) c.backColor = about::kNoColor;
  }
  form.backColor = 0x00654321u;
  EXPECT_EQ(about::Shown(form).controls[close].backColor, 0x00654321u) << "the form's";
  button.graphicalStyle = false;
  // The button gets a colour of its own again, so the result shows that the standard style passes
  // it over rather than finding none.
  button.backColor = 0x00ABCDEFu;
  EXPECT_EQ(about::Shown(form).controls[close].backColor, about::kButtonFaceColor)
      << "the standard style ignores the button's colour";
}

// A label is drawn whole when its caption, measured by the platform at
// 96 dpi in the label's font, fits its width at 96 dpi; never when it cannot
// be measured; other controls never.
TEST(ShownForm, ALabelThatFitsOneLineAtTheDesignResolutionIsDrawnWhole) {
  fake::Reset();
  about::Form form = about::LoadSplash();
  std::vector<int> asked;
  int width = 0;
  // The hook holds width and asked by reference, so setting width before a call to Shown decides
  // what that call measures.
  fake::S().textWidth = [&](const platform::Font& font, const std::wstring&, int dpi) {
    asked.push_back(dpi);
    EXPECT_FALSE(font.name.empty()) << "measured in the label's own or inherited font";
    return width;
  };
  std::size_t label = 0;
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    if (form.controls[i].kind == ControlKind::Label) label = i;
  }
  const int pixels = about::TwipsToPixels(form.controls[label].width, 96);
  // The edges of the rule: a caption exactly as wide as the label fits, and one pixel more does
  // not. The -1 stands for a failed measurement; it is less than the label's width, so a plain
  // comparison would wrongly accept it.
  for (const auto& [measured, whole] :
       {std::pair{pixels, true}, std::pair{pixels + 1, false}, std::pair{-1, false}}) {
    width = measured;
    asked.clear();
    const platform::ShownForm shown = about::Shown(form);
    // The faked width answers for every label measured, but the expected result holds only for
    // this one, whose own width set the limit.
    EXPECT_EQ(shown.controls[label].wholeLine, whole) << measured << " pixels";
    for (const platform::ShownControl& c : shown.controls) {
      if (c.kind != ControlKind::Label) {
        EXPECT_FALSE(c.wholeLine) << c.name;
      }
    }
    for (int dpi : asked) EXPECT_EQ(dpi, 96);
    // Without this the loop above would pass even if nothing had been measured.
    EXPECT_FALSE(asked.empty());
  }
}

TEST(ShowSplash, ShowsTheFormModallyUntilAnEventUnloadsIt) {
  fake::Reset();
  bool unloadedInside = false;
  fake::S().whileFormOpen = [&](const platform::ShownForm& shown, platform::FormEvents& events) {
    // ShowSplash loads its own form and does not hand it out, so the shown one is compared with a
    // second load.
    EXPECT_EQ(shown.controls.size(), about::LoadSplash().controls.size());
    unloadedInside = events.KeyPressed('a');
  };
  about::ShowSplash();
  EXPECT_EQ(fake::S().formsShown, 1);
  EXPECT_TRUE(unloadedInside);
}

// What a window close and a failing handler do is the form's to decide,
// whatever the platform: the close unloads it; a handler that throws unloads
// it, no later event reaches it, and the failure comes out of ShowModal.
TEST(ShowModal, TheWindowClosedUnloadsTheForm) {
  fake::Reset();
  about::Form form = about::LoadSplash();
  about::WireEvents(form);
  bool unloaded = false;
  fake::S().whileFormOpen = [&](const platform::ShownForm&, platform::FormEvents& events) {
    unloaded = events.Closed();
  };
  about::ShowModal(form);
  EXPECT_TRUE(unloaded);
  EXPECT_FALSE(form.loaded);
}

TEST(ShowModal, AFailingHandlerUnloadsTheFormAndIsReportedAfterwards) {
  fake::Reset();
  about::Form form = about::LoadSplash();
  about::WireEvents(form);
  int keys = 0;
  // This replaces the handler that WireEvents attached, so it has to come after that call.
  form.KeyPress = [&](std::int16_t&) {
    ++keys;
    throw platform::Failure("the handler failed");
  };
  bool unloaded = false, later = false;
  fake::S().whileFormOpen = [&](const platform::ShownForm&, platform::FormEvents& events) {
    // The failure must not pass through the hook: KeyPressed answers true, and the exception is
    // held until ShowModal returns to its caller. Thrown here instead, it would skip the second
    // key and leave both flags false.
    unloaded = events.KeyPressed('a');
    // The form is already unloaded, so this answers true without running the handler, and keys
    // stays at 1.
    later = events.KeyPressed('b');
  };
  EXPECT_THROW(about::ShowModal(form), platform::Failure);
  EXPECT_TRUE(unloaded);
  EXPECT_TRUE(later);
  EXPECT_EQ(keys, 1) << "no event reaches a form whose handler failed";
  EXPECT_FALSE(form.loaded);
}

}  // namespace

namespace {

struct ClickCase {
  const char* where;
  int downX, downY, upX, upY;  // twips from the client area's corner
  const char* hit;             // the control under the release
  bool closes;
};

class SplashClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(SplashClickTest, OnlyTheBareOuterFrameAndCloseTakeAClick) {
  const ClickCase& c = GetParam();
  about::Form form = about::LoadSplash();
  about::WireEvents(form);
  // HitTest gives an index into form.controls, or a negative number where no control lies under
  // the point. In the margin case, 40,40 is outside Frame1, whose corner is at 120,120.
  const int hit = about::HitTest(form, c.upX, c.upY);
  EXPECT_EQ(hit < 0 ? std::string("(form)") : form.controls[static_cast<std::size_t>(hit)].name,
            c.hit);
  EXPECT_FALSE(about::MouseDown(form, c.downX, c.downY));
  // A click needs the press and the release on the same control. Pressed on the frame at 5120,1020
  // and let go on Label4 at 1500,1900, it closes nothing, and neither does the reverse, though
  // Frame1 has a handler.
  EXPECT_EQ(about::MouseUp(form, c.upX, c.upY), c.closes);
  EXPECT_EQ(form.loaded, !c.closes);
}

// The lambda builds each test's name from its where text, so those texts must stay distinct:
// GoogleTest accepts only unique names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Spots, SplashClickTest,
    ::testing::Values(ClickCase{"bare outer frame", 5120, 1020, 5120, 1020, "Frame1", true},
                      ClickCase{"description", 1500, 1900, 1500, 1900, "Label4", false},
                      ClickCase{"logo", 1000, 900, 1000, 900, "Image1", false},
                      ClickCase{"inner frame", 3240, 3070, 3240, 3070, "Frame2", false},
                      ClickCase{"margin", 40, 40, 40, 40, "(form)", false},
                      ClickCase{"close button", 6000, 3540, 6000, 3540, "B_SplashClose", true},
                      ClickCase{"pressed on the frame, let go on a label", 5120, 1020, 1500, 1900,
                                "Label4", false},
                      ClickCase{"pressed on a label, let go on the frame", 1500, 1900, 5120, 1020,
                                "Frame1", false}),
    [](const auto& test) { return testnames::Identifier(test.param.where); });

TEST(SplashKeys, KeyPreviewSendsEveryCharacterToTheForm) {
  about::Form form = about::LoadSplash();
  about::WireEvents(form);
  // The refused key goes first, because it leaves the form loaded for the second half, while the
  // accepted one unloads it.
  form.keyPreview = false;
  EXPECT_FALSE(about::KeyPressed(form, 27)) << "without key preview the form sees no key";
  form.keyPreview = true;
  EXPECT_TRUE(about::KeyPressed(form, 27));
}

}  // namespace

namespace {

// Which of the logo's sources a window draws: the design's bitmap up to its
// own 194 pixels, the double one above (a 2x screen, 144 dpi and more).
TEST(SplashLayout, TheLogoSourceFollowsTheWidthShown) {
  // The form is a temporary that is gone after this line, so what Shown returns has to stand
  // without it.
  const platform::ShownForm shown = about::Shown(about::LoadSplash());
  const platform::ShownControl* logo = nullptr;
  for (const platform::ShownControl& c : shown.controls) {
    if (c.name == "Image1") logo = &c;
  }
  ASSERT_NE(logo, nullptr);
  // The limit includes 194 itself: one pixel more and the small bitmap would have to be enlarged,
  // so the double one is taken. At 776, four times the design's width, it is still the double one.
  const std::pair<int, const char*> cases[] = {{97, "logo"},     {194, "logo"},
                                               {195, "logo@2x"}, {243, "logo@2x"},
                                               {388, "logo@2x"}, {776, "logo@2x"}};
  for (const auto& [pixels, resource] : cases) {
    EXPECT_EQ(platform::PictureFor(*logo, pixels), resource) << pixels;
  }
  platform::ShownControl none;
  // A control without pictures gives an empty name rather than a failure.
  EXPECT_EQ(platform::PictureFor(none, 194), "");
  none.pictures = {{"small", 10}, {"big", 20}};
  EXPECT_EQ(platform::PictureFor(none, 30), "big");  // wider than every source: the biggest
}

}  // namespace
