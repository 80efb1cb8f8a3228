// The notice box: a GTK message dialog (an alert to a screen reader) with
// the OK button and the stop icon, drawn as vectors at the screen's scale.
#include <glib-unix.h>

#include <cmath>
#include <csignal>

#include "platform/gtk/gtk_internal.h"

namespace {

// The classic stop sign: a red disc with a white cross, `size` pixels of the
// layout across, drawn at the screen's scale factor so that it stays sharp.
GtkWidget* StopIcon(int size, int scale) {
  const int device = size * scale;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device, device);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  const double m = size / 2.0, unit = size / 32.0;
  cairo_arc(cr, m, m, m - unit, 0, 2 * G_PI);
  cairo_set_source_rgb(cr, 0.85, 0, 0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.4, 0, 0);
  cairo_set_line_width(cr, 1.5 * unit);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, size / 8.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double d = size * 0.25;
  cairo_move_to(cr, m - d, m - d);
  cairo_line_to(cr, m + d, m + d);
  cairo_move_to(cr, m + d, m - d);
  cairo_line_to(cr, m - d, m + d);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_set_device_scale(s, scale, scale);
  GtkWidget* image = gtk_image_new_from_surface(s);
  cairo_surface_destroy(s);
  return image;
}

// Ctrl+C or a hang-up of the terminal the box was started from: the box is
// closed as OK would close it.
gboolean CloseOnSignal(gpointer dialog) {
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int MessageBox(const char* text, const char* caption, unsigned style) {
  if (!displayReady()) return CORVANE_GTK_NO_DISPLAY;
  if ((style & 0x0Fu) != 0) return CORVANE_GTK_ERROR;  // only the OK button is offered
  // The stop icon (the only one the program asks for), or none.
  const GtkMessageType type = (style & 0xF0u) == 0x10 ? GTK_MESSAGE_ERROR : GTK_MESSAGE_OTHER;
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(dialog), caption);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  AtkObject* accessible = gtk_widget_get_accessible(dialog);
  if (accessible != nullptr) atk_object_set_name(accessible, caption);

  if (type == GTK_MESSAGE_ERROR) {
    // 32 pixels at 96 dpi, in proportion at any other resolution.
    const int size = int(std::lround(32 * ScreenDpi(gtk_widget_get_screen(dialog)) / 96.0));
    GtkWidget* image = StopIcon(size, gtk_widget_get_scale_factor(dialog));
    AtkObject* icon = gtk_widget_get_accessible(image);
    if (icon != nullptr) atk_object_set_name(icon, "Stop");
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
  }
  const guint OnInterrupt = g_unix_signal_add(SIGINT, CloseOnSignal, dialog);
  const guint OnHangup = g_unix_signal_add(SIGHUP, CloseOnSignal, dialog);
  gtk_dialog_run(GTK_DIALOG(dialog));
  g_source_remove(OnInterrupt);
  g_source_remove(OnHangup);
  // The box is closed; what follows (the record) must not be lost to the
  // same signals coming again (a login shell passes a hang-up on).
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
  gtk_widget_destroy(dialog);
  FlushEvents();
  return CORVANE_GTK_SHOWN;
}
