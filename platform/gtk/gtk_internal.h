// What the parts of the GTK module share. Nothing here is exported.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "platform/gtk/corvane_gtk.h"

// True once GTK is up on a display that answers; false when there is none.
bool displayReady();

cairo_surface_t* SurfaceFromPng(const unsigned char* data, std::size_t size);  // or nullptr
GList* IconList(const char* name);  // the window icons, or nullptr
void FlushEvents();

// Colours as the form gives them (platform::OleColor).
struct rgb {
  double r, g, b;
};
rgb ResolveColor(unsigned color);
void CssColor(char* out, std::size_t size, unsigned color);  // "#RRGGBB"

GdkMonitor* PrimaryMonitor(GdkScreen* screen);
double ScreenDpi(GdkScreen* screen);  // what fonts and layout scale with

// The system font a control without one of its own is drawn in, the same
// for labels and buttons.
inline constexpr const char* kDefaultFontFamily = "Sans";
inline constexpr double kDefaultFontPoints = 8.25;

int MessageBox(const char* text, const char* caption, unsigned style);
int ShowForm(const platform::ShownForm* form, platform::FormEvents* events);
int TextWidth(const char* fontName, double points, bool bold, const char* text, double dpi);
