// What the parts of the GTK module share. Nothing here is exported.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "platform/gtk/corvane_gtk.h"

/* 1 once GTK is up on a display that answers; 0 when there is none. */
int display_ready(void);

cairo_surface_t* surface_from_png(const unsigned char* data, size_t size); /* or NULL */
GList* icon_list(const char* name); /* the window icons, or NULL */
void flush_events(void);

/* Colours as the form gives them (platform::OleColor). */
typedef struct {
  double r, g, b;
} rgb;
rgb resolve_color(unsigned color);
void css_color(char* out, size_t size, unsigned color); /* "#RRGGBB" */

GdkMonitor* primary_monitor(GdkScreen* screen);
double screen_dpi(GdkScreen* screen); /* what fonts and layout scale with */

int message_box(const char* text, const char* caption, unsigned style);
int show_form(const platform::ShownForm* form, platform::FormEvents* events);
int text_width(const char* font_name, double points, int bold, const char* text, double dpi);
