// Corvane's windows on Linux: the module's set-up (a display that answers,
// GTK silenced), what the notice box and the forms share, and the entry
// points. Loaded by the program only when a window must be shown.
#include "platform/gtk/gtk_internal.h"

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/gtk/corvane_assets.h"

// ---- set-up -----------------------------------------------------------

namespace {

// The program prints nothing: GLib's and GTK's messages go nowhere.
GLogWriterOutput SilentWriter(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}
void SilentHandler(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
void SilentPrint(const gchar*) {}

#ifdef GDK_WINDOWING_X11
int LostDisplay(Display*) {
  _exit(0);
}

// An X server that takes the connection and never answers would hold the
// login for ever: the display is first opened on a thread of its own, and
// one that has not answered within five seconds counts as no display (the
// thread is left waiting; the process ends without it).
constexpr int kDisplayWait = 5;

struct DisplayProbe {
  pthread_mutex_t lock;
  pthread_cond_t done;
  bool answered, opened;
};

void* ProbeDisplay(void* data) {
  DisplayProbe* p = static_cast<DisplayProbe*>(data);
  Display* display = XOpenDisplay(nullptr);
  const bool opened = display != nullptr;
  if (display != nullptr) XCloseDisplay(display);
  pthread_mutex_lock(&p->lock);
  p->answered = true;
  p->opened = opened;
  pthread_cond_signal(&p->done);
  pthread_mutex_unlock(&p->lock);
  return nullptr;
}

// 1 when the X display answers in time, 0 when it does not; -1 when X is
// not what GTK will use (Wayland, or no DISPLAY at all).
int XDisplayAnswers() {
  const char* display = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const char* backend = getenv("GDK_BACKEND");
  if (display == nullptr || *display == '\0') return -1;
  if ((wayland != nullptr && *wayland != '\0') ||
      (backend != nullptr && strstr(backend, "x11") != backend)) {
    return -1;
  }
  static DisplayProbe probe = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false, false};
  pthread_t thread;
  if (pthread_create(&thread, nullptr, ProbeDisplay, &probe) != 0) return -1;
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += kDisplayWait;
  pthread_mutex_lock(&probe.lock);
  while (!probe.answered) {
    if (pthread_cond_timedwait(&probe.done, &probe.lock, &deadline) != 0) break;
  }
  const bool answered = probe.answered, opened = probe.opened;
  pthread_mutex_unlock(&probe.lock);
  if (!answered) {
    pthread_detach(thread);
    return 0;
  }
  pthread_join(thread, nullptr);
  return opened ? 1 : 0;
}

#endif

// The PNGs compiled into the module, read by cairo's own PNG reader (no
// gdk-pixbuf loader module to find and load).
struct PngStream {
  const unsigned char* data;
  std::size_t size, at;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  PngStream* s = static_cast<PngStream*>(closure);
  if (length > s->size - s->at) return CAIRO_STATUS_READ_ERROR;
  memcpy(out, s->data + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

GdkPixbuf* PixbufFromPng(const unsigned char* data, std::size_t size) {
  cairo_surface_t* surface = SurfaceFromPng(data, size);
  if (surface == nullptr) return nullptr;
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_surface(surface, 0, 0, cairo_image_surface_get_width(surface),
                                  cairo_image_surface_get_height(surface));
  cairo_surface_destroy(surface);
  return pixbuf;
}

// What the libraries below GTK print themselves, bypassing GLib (fontconfig's
// "No writable cache directories", for one), goes nowhere while a window is
// shown; standard error is the user's again afterwards, for the terminal
// form of the notice.
int QuietBegin() {
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
  return saved;
}

void QuietEnd(int saved) {
  if (saved < 0) return;
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

}  // namespace

bool displayReady() {
  static int state = -1;
  if (state >= 0) return state == 1;
#ifdef GDK_WINDOWING_X11
  if (XDisplayAnswers() == 0) {
    state = 0;
    return false;
  }
#endif
  g_log_set_writer_func(SilentWriter, nullptr, nullptr);
  g_log_set_default_handler(SilentHandler, nullptr);
  g_set_printerr_handler(SilentPrint);
  g_set_print_handler(SilentPrint);
  // The accessibility bridge stays on: screen readers read the windows.
  // With no session bus there is no assistive technology to read them, and
  // the bridge would only try to start one (dbus-launch): then it is off.
  const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0') setenv("NO_AT_BRIDGE", "1", 0);
  state = gtk_init_check(nullptr, nullptr) ? 1 : 0;
#ifdef GDK_WINDOWING_X11
  // GDK ends the process with status 1 when the X connection is lost; the
  // program ends with 0 on every path, and a box the user never closed
  // writes no record.
  if (state == 1 && GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(LostDisplay);
#endif
  return state == 1;
}

cairo_surface_t* SurfaceFromPng(const unsigned char* data, std::size_t size) {
  PngStream s = {data, size, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &s);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

GList* IconList(const char* name) {
  if (name == nullptr || strcmp(name, "icon") != 0) return nullptr;
  GList* list = nullptr;
  GdkPixbuf* big = PixbufFromPng(assets::icon32_png, assets::icon32_png_size);
  GdkPixbuf* small = PixbufFromPng(assets::icon16_png, assets::icon16_png_size);
  if (big != nullptr) list = g_list_append(list, big);
  if (small != nullptr) list = g_list_append(list, small);
  return list;
}

void FlushEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// ---- colours -------------------------------------------------------------

rgb ResolveColor(unsigned color) {
  rgb c{0, 0, 0};
  if (color & platform::kSystemColorFlag) {
    switch (color) {
      case platform::kDesktopColor:
        c.r = 0, c.g = 128 / 255.0, c.b = 128 / 255.0;
        break;
      case platform::kWindowColor:
      case platform::kButtonHighlightColor:
        c.r = c.g = c.b = 1;
        break;
      case platform::kButtonFaceColor:
        c.r = c.g = c.b = 192 / 255.0;
        break;
      case platform::kButtonShadowColor:
        c.r = c.g = c.b = 128 / 255.0;
        break;
      default:
        break;  // texts: black
    }
    return c;
  }
  c.r = (color & 0xFF) / 255.0;
  c.g = ((color >> 8) & 0xFF) / 255.0;
  c.b = ((color >> 16) & 0xFF) / 255.0;
  return c;
}

void CssColor(char* out, std::size_t size, unsigned color) {
  const rgb c = ResolveColor(color);
  snprintf(out, size, "#%02X%02X%02X", int(lround(c.r * 255)), int(lround(c.g * 255)),
           int(lround(c.b * 255)));
}

// ---- the screen -------------------------------------------------------

GdkMonitor* PrimaryMonitor(GdkScreen* screen) {
  GdkDisplay* display = gdk_screen_get_display(screen);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

double ScreenDpi(GdkScreen* screen) {
  double dpi = gdk_screen_get_resolution(screen);
  if (dpi > 0) return dpi;
  GdkMonitor* monitor = PrimaryMonitor(screen);
  if (monitor != nullptr) {
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    int mm = gdk_monitor_get_width_mm(monitor);
    if (mm > 0 && g.width > 0) return round(g.width * 25.4 / mm);
  }
  return 96;
}

// ---- the entry points ---------------------------------------------------

[[gnu::visibility("default")]] int corvane_gtk_message_box(const char* text, const char* caption,
                                                           unsigned style) {
  const int saved = QuietBegin();
  const int rc = MessageBox(text, caption, style);
  QuietEnd(saved);
  return rc;
}

[[gnu::visibility("default")]] int corvane_gtk_text_width(const char* fontName, double points,
                                                          int bold, const char* text, double dpi) {
  const int saved = QuietBegin();
  const int width = TextWidth(fontName, points, bold != 0, text, dpi);
  QuietEnd(saved);
  return width;
}

[[gnu::visibility("default")]] int corvane_gtk_show_form(const platform::ShownForm* form,
                                                         platform::FormEvents* events) {
  const int saved = QuietBegin();
  const int rc = ShowForm(form, events);
  QuietEnd(saved);
  return rc;
}
