/* The plain C interface of the GTK module (corvane-gtk.so).
 *
 * The program loads the module only when it has a window to show, so that a
 * check that finds enough space never pays for a GUI toolkit. Nothing but C
 * types crosses this interface. Texts are UTF-8. */
#ifndef CORVANE_GTK_H
#define CORVANE_GTK_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CORVANE_GTK_SHOWN = 0,      /* shown and closed by the user */
  CORVANE_GTK_NO_DISPLAY = 1, /* no display could be opened */
  CORVANE_GTK_ERROR = 2       /* anything else went wrong */
};

enum { CORVANE_FRAME = 0, CORVANE_PICTURE = 1, CORVANE_LABEL = 2, CORVANE_BUTTON = 3 };

/* Colours: 0x00BBGGRR, or 0x80000000 + a system colour index, or 0xFFFFFFFF
 * for none (the container shows through). */
typedef struct corvane_control {
  const char* name;
  int kind;
  int left, top, width, height; /* twips from the client area's corner */
  const char* caption;
  const char* picture;   /* resource name, or NULL */
  const char* font_name; /* the font it draws with; "" for the default */
  double font_size;      /* points */
  int bold;
  int centred;
  unsigned back_color;
  unsigned fore_color;
  int word_wrap;
  int tab_stop;
  int whole_line; /* a label drawn on one line and whole, past its edge if need be */
  const char* accessible_name;        /* for a screen reader, or NULL */
  const char* accessible_description; /* or NULL */
} corvane_control;

typedef struct corvane_form {
  int client_width, client_height; /* twips */
  int centred;
  int fixed_dialog_border;
  int show_in_taskbar;
  int title_bar;
  unsigned back_color;
  const char* icon; /* resource name, or NULL */
  const char* title;
  int control_count;
  const corvane_control* controls;
  /* Event delivery. Each returns non-zero once the form has been unloaded.
   * Mouse positions are in twips from the client area's corner. */
  int (*key_press)(void* context, int key_ascii);
  int (*mouse_button)(void* context, int down, int x, int y);
  int (*click)(void* context, int control_index); /* a button pushed */
  int (*closed)(void* context);                   /* the window closed by the user */
  void* context;
} corvane_form;

typedef int (*corvane_gtk_message_box_fn)(const char* text, const char* caption, unsigned style);
typedef int (*corvane_gtk_show_form_fn)(const corvane_form* form);
typedef int (*corvane_gtk_text_width_fn)(const char* font_name, double points, int bold,
                                         const char* text, double dpi);

/* A modal message box. LF breaks a line. */
int corvane_gtk_message_box(const char* text, const char* caption, unsigned style);

/* Shows the form modally until an event handler reports it unloaded. */
int corvane_gtk_show_form(const corvane_form* form);

/* The width in pixels of the text on one line in the font ("" for the
 * default) at the resolution, as a window lays it out; -1 with no display. */
int corvane_gtk_text_width(const char* font_name, double points, int bold, const char* text,
                           double dpi);

#ifdef __cplusplus
}
#endif

#endif
