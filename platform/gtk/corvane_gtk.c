/* Corvane's windows on Linux: the notice box and forms drawn from their
 * layout data. Loaded by the program only when a window must be shown. */
#include "platform/gtk/corvane_gtk.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform/gtk/corvane_assets.h"

#define EXPORT __attribute__((visibility("default")))

/* ---- set-up ----------------------------------------------------------- */

/* The program prints nothing: GLib's and GTK's messages go nowhere. */
static GLogWriterOutput silent_writer(GLogLevelFlags level, const GLogField* fields, gsize n_fields,
                                      gpointer data) {
  (void)level, (void)fields, (void)n_fields, (void)data;
  return G_LOG_WRITER_HANDLED;
}
static void silent_handler(const gchar* domain, GLogLevelFlags level, const gchar* message,
                           gpointer data) {
  (void)domain, (void)level, (void)message, (void)data;
}
static void silent_print(const gchar* text) {
  (void)text;
}

#ifdef GDK_WINDOWING_X11
static int lost_display(Display* display) {
  (void)display;
  _exit(0);
}
#endif

#ifdef GDK_WINDOWING_X11
/* An X server that takes the connection and never answers would hold the
 * login for ever: the display is first opened on a thread of its own, and
 * one that has not answered within five seconds counts as no display (the
 * thread is left waiting; the process ends without it). */
enum { kDisplayWait = 5 };

typedef struct {
  pthread_mutex_t lock;
  pthread_cond_t done;
  int answered, opened;
} display_probe;

static void* probe_display(void* data) {
  display_probe* p = data;
  Display* display = XOpenDisplay(NULL);
  const int opened = display != NULL;
  if (display != NULL) XCloseDisplay(display);
  pthread_mutex_lock(&p->lock);
  p->answered = 1;
  p->opened = opened;
  pthread_cond_signal(&p->done);
  pthread_mutex_unlock(&p->lock);
  return NULL;
}

/* 1 when the X display answers in time, 0 when it does not; -1 when X is
 * not what GTK will use (Wayland, or no DISPLAY at all). */
static int x_display_answers(void) {
  const char* display = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const char* backend = getenv("GDK_BACKEND");
  if (display == NULL || *display == '\0') return -1;
  if ((wayland != NULL && *wayland != '\0') || (backend != NULL && strstr(backend, "x11") != backend)) {
    return -1;
  }
  static display_probe probe = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0};
  pthread_t thread;
  if (pthread_create(&thread, NULL, probe_display, &probe) != 0) return -1;
  struct timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += kDisplayWait;
  pthread_mutex_lock(&probe.lock);
  while (!probe.answered) {
    if (pthread_cond_timedwait(&probe.done, &probe.lock, &deadline) != 0) break;
  }
  const int answered = probe.answered, opened = probe.opened;
  pthread_mutex_unlock(&probe.lock);
  if (!answered) {
    pthread_detach(thread);
    return 0;
  }
  pthread_join(thread, NULL);
  return opened;
}
#endif

static int gtk_ready(void) {
  static int state = -1;
  if (state >= 0) return state;
#ifdef GDK_WINDOWING_X11
  if (x_display_answers() == 0) return state = 0;
#endif
  g_log_set_writer_func(silent_writer, NULL, NULL);
  g_log_set_default_handler(silent_handler, NULL);
  g_set_printerr_handler(silent_print);
  g_set_print_handler(silent_print);
  setenv("NO_AT_BRIDGE", "1", 0);
  state = gtk_init_check(NULL, NULL) ? 1 : 0;
#ifdef GDK_WINDOWING_X11
  /* GDK ends the process with status 1 when the X connection is lost; the
   * program ends with 0 on every path, and a box the user never closed
   * writes no record. */
  if (state == 1 && GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(lost_display);
#endif
  return state;
}

static GdkPixbuf* pixbuf_from_png(const unsigned char* data, size_t size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", NULL);
  if (loader == NULL) return NULL;
  GdkPixbuf* pixbuf = NULL;
  if (gdk_pixbuf_loader_write(loader, data, size, NULL) && gdk_pixbuf_loader_close(loader, NULL)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != NULL) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, NULL);
  }
  g_object_unref(loader);
  return pixbuf;
}

static GdkPixbuf* picture(const char* name) {
  if (name == NULL) return NULL;
  if (strcmp(name, "logo") == 0) return pixbuf_from_png(corvane_logo_png, corvane_logo_png_size);
  return NULL;
}

static GList* icon_list(const char* name) {
  if (name == NULL || strcmp(name, "icon") != 0) return NULL;
  GList* list = NULL;
  GdkPixbuf* big = pixbuf_from_png(corvane_icon32_png, corvane_icon32_png_size);
  GdkPixbuf* small = pixbuf_from_png(corvane_icon16_png, corvane_icon16_png_size);
  if (big != NULL) list = g_list_append(list, big);
  if (small != NULL) list = g_list_append(list, small);
  return list;
}

static void flush_events(void) {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

/* ---- colours ---------------------------------------------------------- */

typedef struct {
  double r, g, b;
} rgb;

static rgb resolve_color(unsigned color) {
  rgb c = {0, 0, 0};
  if (color & 0x80000000u) {
    switch (color & 0xFFu) {
      case 1:
        c.r = 0, c.g = 128 / 255.0, c.b = 128 / 255.0;
        break; /* the desktop */
      case 5:
        c.r = c.g = c.b = 1;
        break; /* window */
      case 15:
        c.r = c.g = c.b = 192 / 255.0;
        break; /* button face */
      case 16:
        c.r = c.g = c.b = 128 / 255.0;
        break; /* button shadow */
      case 20:
        c.r = c.g = c.b = 1;
        break; /* button highlight */
      default:
        break; /* texts: black */
    }
    return c;
  }
  c.r = (color & 0xFF) / 255.0;
  c.g = ((color >> 8) & 0xFF) / 255.0;
  c.b = ((color >> 16) & 0xFF) / 255.0;
  return c;
}

static void css_color(char* out, size_t size, unsigned color) {
  rgb c = resolve_color(color);
  snprintf(out, size, "#%02X%02X%02X", (int)lround(c.r * 255), (int)lround(c.g * 255),
           (int)lround(c.b * 255));
}

/* ---- the notice box --------------------------------------------------- */

/* The classic stop sign: a red disc with a white cross. */
static GdkPixbuf* stop_icon(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  double m = size / 2.0;
  cairo_arc(cr, m, m, m - 1, 0, 2 * G_PI);
  cairo_set_source_rgb(cr, 0.85, 0, 0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.4, 0, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, size / 8.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double d = size * 0.25;
  cairo_move_to(cr, m - d, m - d);
  cairo_line_to(cr, m + d, m + d);
  cairo_move_to(cr, m + d, m - d);
  cairo_line_to(cr, m - d, m + d);
  cairo_stroke(cr);
  cairo_destroy(cr);
  GdkPixbuf* p = gdk_pixbuf_get_from_surface(s, 0, 0, size, size);
  cairo_surface_destroy(s);
  return p;
}

static int message_box(const char* text, const char* caption, unsigned style) {
  if (!gtk_ready()) return CORVANE_GTK_NO_DISPLAY;
  if ((style & 0x0Fu) != 0) return CORVANE_GTK_ERROR; /* only the OK button is offered */
  GtkMessageType type = GTK_MESSAGE_OTHER;
  const char* icon_name = NULL;
  switch (style & 0xF0u) {
    case 0x10:
      type = GTK_MESSAGE_ERROR;
      break;
    case 0x20:
      type = GTK_MESSAGE_QUESTION, icon_name = "dialog-question";
      break;
    case 0x30:
      type = GTK_MESSAGE_WARNING, icon_name = "dialog-warning";
      break;
    case 0x40:
      type = GTK_MESSAGE_INFO, icon_name = "dialog-information";
      break;
    default:
      break;
  }
  GtkWidget* dialog =
      gtk_message_dialog_new(NULL, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(dialog), caption);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);

  GtkWidget* image = NULL;
  if (type == GTK_MESSAGE_ERROR) {
    GdkPixbuf* p = stop_icon(32);
    image = gtk_image_new_from_pixbuf(p);
    g_object_unref(p);
  } else if (icon_name != NULL) {
    image = gtk_image_new_from_icon_name(icon_name, GTK_ICON_SIZE_DIALOG);
  }
  if (image != NULL) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
  }
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  flush_events();
  return CORVANE_GTK_SHOWN;
}

/* ---- forms ------------------------------------------------------------ */

typedef struct {
  int x, y, w, h; /* pixels in the client area */
} placed;

typedef struct {
  const corvane_form* form;
  placed* at;
  GdkPixbuf** pictures;
  GtkWidget* window;
  double twips_per_pixel;
  int done;
} form_view;

static int px(const form_view* v, int twips) {
  return (int)lround(twips / v->twips_per_pixel);
}

static const char* font_of(const form_view* v, int index, double* size, int* bold) {
  const corvane_control* c = &v->form->controls[index];
  if (c->font_name == NULL || c->font_name[0] == '\0') {
    *size = 8.25, *bold = 0;
    return "Sans";
  }
  *size = c->font_size;
  *bold = c->bold;
  return c->font_name;
}

static void draw_etched(cairo_t* cr, const placed* p) {
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgb(cr, 128 / 255.0, 128 / 255.0, 128 / 255.0);
  cairo_rectangle(cr, p->x + 0.5, p->y + 0.5, p->w - 2, p->h - 2);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, p->x + 1.5, p->y + 1.5, p->w - 2, p->h - 2);
  cairo_stroke(cr);
}

static void draw_label(form_view* v, GtkWidget* widget, cairo_t* cr, int index) {
  const corvane_control* c = &v->form->controls[index];
  const placed* p = &v->at[index];
  double size;
  int bold;
  const char* family = font_of(v, index, &size, &bold);
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, c->caption);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, family);
  pango_font_description_set_size(font, (gint)lround(size * PANGO_SCALE));
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, p->w * PANGO_SCALE);
  pango_layout_set_wrap(layout, c->word_wrap ? PANGO_WRAP_WORD : PANGO_WRAP_CHAR);
  pango_layout_set_alignment(layout, c->centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  cairo_save(cr);
  cairo_rectangle(cr, p->x, p->y, p->w, p->h);
  cairo_clip(cr);
  rgb fore = resolve_color(c->fore_color);
  cairo_set_source_rgb(cr, fore.r, fore.g, fore.b);
  cairo_move_to(cr, p->x, p->y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  form_view* v = data;
  const corvane_form* f = v->form;
  rgb back = resolve_color(f->back_color);
  cairo_set_source_rgb(cr, back.r, back.g, back.b);
  cairo_paint(cr);
  for (int i = 0; i < f->control_count; ++i) {
    const corvane_control* c = &f->controls[i];
    const placed* p = &v->at[i];
    if (c->kind == CORVANE_BUTTON) continue; /* a widget of its own */
    if (c->back_color != 0xFFFFFFFFu) {
      rgb b = resolve_color(c->back_color);
      cairo_set_source_rgb(cr, b.r, b.g, b.b);
      cairo_rectangle(cr, p->x, p->y, p->w, p->h);
      cairo_fill(cr);
    }
    if (c->kind == CORVANE_FRAME) {
      draw_etched(cr, p);
    } else if (c->kind == CORVANE_PICTURE && v->pictures[i] != NULL) {
      cairo_save(cr);
      cairo_rectangle(cr, p->x, p->y, p->w, p->h);
      cairo_clip(cr);
      gdk_cairo_set_source_pixbuf(cr, v->pictures[i], p->x, p->y);
      cairo_paint(cr);
      cairo_restore(cr);
    } else if (c->kind == CORVANE_LABEL) {
      draw_label(v, widget, cr, i);
    }
  }
  return TRUE;
}

static void finish(form_view* v) {
  if (!v->done) {
    v->done = 1;
    gtk_main_quit();
  }
}

static gboolean on_button(GtkWidget* w, GdkEventButton* e, gpointer data) {
  (void)w;
  form_view* v = data;
  if (e->button != 1 || v->done) return TRUE;
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  int x = (int)lround(e->x * v->twips_per_pixel), y = (int)lround(e->y * v->twips_per_pixel);
  if (v->form->mouse_button(v->form->context, e->type == GDK_BUTTON_PRESS, x, y)) finish(v);
  return TRUE;
}

static void on_clicked(GtkButton* b, gpointer data) {
  form_view* v = data;
  int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "corvane-index"));
  if (!v->done && v->form->click(v->form->context, index)) finish(v);
}

/* The character a key types, as a key-press event reports it; 0 for keys
 * that type none (arrows, function keys, modifiers). */
static int key_ascii(const GdkEventKey* e) {
  switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return 13;
    case GDK_KEY_Escape:
      return 27;
    case GDK_KEY_BackSpace:
      return 8;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return 9;
    default:
      break;
  }
  if (e->state & GDK_MOD1_MASK) return 0;
  guint32 u = gdk_keyval_to_unicode(e->keyval);
  if (u == 0 || u == 127 || u > 0xFFFF) return 0;
  if (e->state & GDK_CONTROL_MASK) {
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) return (int)(u & 0x1F);
    return 0;
  }
  return (int)u;
}

static gboolean on_key(GtkWidget* w, GdkEventKey* e, gpointer data) {
  (void)w;
  form_view* v = data;
  if (v->done) return TRUE;
  int k = key_ascii(e);
  if (k != 0 && v->form->key_preview && v->form->key_press(v->form->context, k)) {
    finish(v);
    return TRUE;
  }
  return FALSE;
}

static gboolean on_delete(GtkWidget* w, GdkEvent* e, gpointer data) {
  (void)w, (void)e;
  finish(data);
  return TRUE;
}

static GdkMonitor* primary_monitor(GdkScreen* screen) {
  GdkDisplay* display = gdk_screen_get_display(screen);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != NULL ? monitor : gdk_display_get_monitor(display, 0);
}

static double screen_dpi(GdkScreen* screen) {
  double dpi = gdk_screen_get_resolution(screen);
  if (dpi > 0) return dpi;
  GdkMonitor* monitor = primary_monitor(screen);
  if (monitor != NULL) {
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    int mm = gdk_monitor_get_width_mm(monitor);
    if (mm > 0 && g.width > 0) return round(g.width * 25.4 / mm);
  }
  return 96;
}

static GtkWidget* make_button(form_view* v, int index) {
  const corvane_control* c = &v->form->controls[index];
  GtkWidget* b = gtk_button_new_with_label(c->caption);
  gtk_widget_set_name(b, c->name);
  gtk_widget_set_size_request(b, v->at[index].w, v->at[index].h);
  gtk_widget_set_can_focus(b, c->tab_stop ? TRUE : FALSE);
  g_object_set_data(G_OBJECT(b), "corvane-index", GINT_TO_POINTER(index));
  g_signal_connect(b, "clicked", G_CALLBACK(on_clicked), v);

  double size;
  int bold;
  const char* family = font_of(v, index, &size, &bold);
  char back[16], fore[16], css[768], points[G_ASCII_DTOSTR_BUF_SIZE];
  css_color(back, sizeof back, c->back_color == 0xFFFFFFFFu ? v->form->back_color : c->back_color);
  css_color(fore, sizeof fore, c->fore_color);
  /* CSS wants a point as the decimal separator, whatever the user's locale
   * writes: 9.75, never 9,75 (which GTK would drop). */
  g_ascii_formatd(points, sizeof points, "%.2f", size);
  snprintf(css, sizeof css,
           "#%s { background-image: none; background-color: %s; color: %s;"
           " font-family: \"%s\"; font-size: %spt; font-weight: %s;"
           " padding: 0; min-height: 0; min-width: 0; border-radius: 0;"
           " border: 2px outset #C0C0C0; box-shadow: none; }"
           "#%s:active { border-style: inset; }"
           "#%s label { color: %s; }",
           c->name, c->graphical ? back : "#C0C0C0", fore, family, points, bold ? "bold" : "normal",
           c->name, c->name, fore);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, NULL);
  gtk_style_context_add_provider(gtk_widget_get_style_context(b), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(b));
  if (label != NULL) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(label),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  g_object_unref(provider);
  return b;
}

static int show_form(const corvane_form* form) {
  if (!gtk_ready()) return CORVANE_GTK_NO_DISPLAY;
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == NULL) return CORVANE_GTK_NO_DISPLAY;

  form_view v;
  memset(&v, 0, sizeof v);
  v.form = form;
  v.twips_per_pixel = 1440.0 / screen_dpi(screen);
  const gsize slots = form->control_count > 0 ? (gsize)form->control_count : 1;
  v.at = g_new0(placed, slots);
  v.pictures = g_new0(GdkPixbuf*, slots);
  for (int i = 0; i < form->control_count; ++i) {
    const corvane_control* c = &form->controls[i];
    v.at[i].x = px(&v, c->left);
    v.at[i].y = px(&v, c->top);
    v.at[i].w = px(&v, c->width);
    v.at[i].h = px(&v, c->height);
    if (c->kind == CORVANE_PICTURE) v.pictures[i] = picture(c->picture);
  }
  int width = px(&v, form->client_width), height = px(&v, form->client_height);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  v.window = window;
  gtk_window_set_title(GTK_WINDOW(window), form->title != NULL ? form->title : "");
  gtk_window_set_decorated(GTK_WINDOW(window), form->title_bar ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), form->show_in_taskbar ? FALSE : TRUE);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window), form->show_in_taskbar ? FALSE : TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GList* icons = icon_list(form->icon);
  if (icons != NULL) {
    gtk_window_set_icon_list(GTK_WINDOW(window), icons);
    g_list_free_full(icons, g_object_unref);
  }

  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, width, height);
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(on_draw), &v);
  g_signal_connect(area, "button-press-event", G_CALLBACK(on_button), &v);
  g_signal_connect(area, "button-release-event", G_CALLBACK(on_button), &v);
  gtk_fixed_put(GTK_FIXED(fixed), area, 0, 0);

  GtkWidget* focus = NULL;
  for (int i = 0; i < form->control_count; ++i) {
    if (form->controls[i].kind != CORVANE_BUTTON) continue;
    GtkWidget* b = make_button(&v, i);
    gtk_fixed_put(GTK_FIXED(fixed), b, v.at[i].x, v.at[i].y);
    if (focus == NULL && form->controls[i].tab_stop) focus = b;
  }
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), &v);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &v);

  if (form->centred) {
    GdkMonitor* monitor = primary_monitor(screen);
    if (monitor != NULL) {
      GdkRectangle g;
      gdk_monitor_get_geometry(monitor, &g);
      gtk_window_move(GTK_WINDOW(window), g.x + (g.width - width) / 2,
                      g.y + (g.height - height) / 2);
    } else {
      gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    }
  }
  gtk_widget_show_all(window);
  if (focus != NULL) {
    gtk_window_set_focus(GTK_WINDOW(window), focus);
    gtk_widget_grab_focus(focus);
  }
  gtk_window_present(GTK_WINDOW(window));
  gtk_main();

  gtk_widget_destroy(window);
  flush_events();
  for (int i = 0; i < form->control_count; ++i) {
    if (v.pictures[i] != NULL) g_object_unref(v.pictures[i]);
  }
  g_free(v.pictures);
  g_free(v.at);
  return CORVANE_GTK_SHOWN;
}

/* ---- the entry points --------------------------------------------------- */

/* What the libraries below GTK print themselves, bypassing GLib (fontconfig's
 * "No writable cache directories", for one), goes nowhere while a window is
 * shown; standard error is the user's again afterwards, for the terminal
 * form of the notice. */
static int quiet_begin(void) {
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
  return saved;
}

static void quiet_end(int saved) {
  if (saved < 0) return;
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

EXPORT int corvane_gtk_message_box(const char* text, const char* caption, unsigned style) {
  const int saved = quiet_begin();
  const int rc = message_box(text, caption, style);
  quiet_end(saved);
  return rc;
}

EXPORT int corvane_gtk_show_form(const corvane_form* form) {
  const int saved = quiet_begin();
  const int rc = show_form(form);
  quiet_end(saved);
  return rc;
}
