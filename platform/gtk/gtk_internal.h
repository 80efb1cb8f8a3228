// What the parts of the GTK module share. Nothing here is exported.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "platform/gtk/corvane_gtk.h"

// True once GTK is up on a display that answers; false when there is none.
bool display_ready();

cairo_surface_t* surface_from_png(const unsigned char* data, std::size_t size);  // or nullptr
GList* icon_list(const char* name);  // the window icons, or nullptr
void flush_events();

// Colours as the form gives them (platform::OleColor).
struct rgb {
  double r, g, b;
};
rgb resolve_color(unsigned color);
void css_color(char* out, std::size_t size, unsigned color);  // "#RRGGBB"

GdkMonitor* primary_monitor(GdkScreen* screen);
double screen_dpi(GdkScreen* screen);  // what fonts and layout scale with

// The system font a control without one of its own is drawn in, the same
// for labels and buttons.
inline constexpr const char* kDefaultFontFamily = "Sans";
inline constexpr double kDefaultFontPoints = 8.25;

int message_box(const char* text, const char* caption, unsigned style);
int show_form(const platform::ShownForm* form, platform::FormEvents* events);
int text_width(const char* font_name, double points, bool bold, const char* text, double dpi);
