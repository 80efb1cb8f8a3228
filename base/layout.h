// A form's layout in pixels, worked out from twips and the screen's
// resolution, so that the GTK module and the Win32 window place every
// control by the same arithmetic.
//
// 1440 twips are an inch. Each edge is rounded on its own (half away from
// zero), so controls that meet in twips meet in pixels too, at any
// resolution.
#pragma once

namespace base {

struct PixelRect {
  int x, y, width, height;  // pixels from the client area's corner
};

constexpr int RoundHalfAway(double v) {
  return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

constexpr int TwipsToPixels(int twips, double dpi) {
  return RoundHalfAway(twips * dpi / 1440.0);
}

// A point in pixels back in twips, for mouse positions.
constexpr int PixelsToTwips(double pixels, double dpi) {
  return RoundHalfAway(pixels * 1440.0 / dpi);
}

constexpr PixelRect Place(int left, int top, int width, int height, double dpiX, double dpiY) {
  const int x = TwipsToPixels(left, dpiX), y = TwipsToPixels(top, dpiY);
  return PixelRect{x, y, TwipsToPixels(left + width, dpiX) - x,
                   TwipsToPixels(top + height, dpiY) - y};
}

}  // namespace base
