// The interface of the GTK module (corvane-gtk.so).
//
// The program loads the module only when it has a window to show, so that a
// check that finds enough space never pays for a GUI toolkit. The module is
// built from this tree with the same compiler: a form crosses as the seam
// describes it (platform/platform.h), read in place, never copied. Other
// texts are UTF-8. The names are C names, for dlsym.
#pragma once

#include "platform/platform.h"

extern "C" {

enum {
  CORVANE_GTK_SHOWN = 0,       // shown and closed by the user
  CORVANE_GTK_NO_DISPLAY = 1,  // no display could be opened
  CORVANE_GTK_ERROR = 2        // anything else went wrong
};

typedef int (*corvane_gtk_message_box_fn)(const char* text, const char* caption, unsigned style);
typedef int (*corvane_gtk_show_form_fn)(const platform::ShownForm* form,
                                        platform::FormEvents* events);
typedef int (*corvane_gtk_text_width_fn)(const char* font_name, double points, int bold,
                                         const char* text, double dpi);

// A modal message box. LF breaks a line.
int corvane_gtk_message_box(const char* text, const char* caption, unsigned style);

// Shows the form modally, delivering its events, until one reports it
// unloaded. Neither the form nor the events may throw.
int corvane_gtk_show_form(const platform::ShownForm* form, platform::FormEvents* events);

// The width in pixels of the text on one line in the font ("" for the
// default) at the resolution, as a window lays it out; -1 with no display.
int corvane_gtk_text_width(const char* font_name, double points, int bold, const char* text,
                           double dpi);
}
