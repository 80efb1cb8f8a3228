// Forms as GTK windows: every control a widget (a frame, a label, an image,
// a button) at the form's position, so that screen readers read them and
// they scale. Where a click lands is the form's own business: every press
// and release on the client area goes to it in twips, through its hit test;
// a button reports its click.
#include <gtk/gtk.h>

#include <cmath>
#include <string>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "base/layout.h"
#include "base/utf8.h"
#include "platform/gtk/corvane_assets.h"
#include "platform/gtk/gtk_internal.h"

namespace {

using platform::ControlKind;
using platform::ShownControl;
using platform::ShownForm;

struct FormView {
  const ShownForm* form;
  platform::FormEvents* events;
  GtkWidget* window;
  GtkWidget* client;  // the client area: every press on it reaches the form
  double dpi;
  int scale;  // device pixels to a layout pixel
  GString* css;
  bool done;
};

// The fixed dialog border (border style 3), as Windows draws it around a
// dialog: light grey and white on the top and left, black and dark grey on
// the bottom and right, then a line of the button face.
constexpr int kDialogBorder = 3;

gboolean DrawDialogBorder(GtkWidget* window, cairo_t* cr, gpointer) {
  const int w = gtk_widget_get_allocated_width(window), h = gtk_widget_get_allocated_height(window);
  static const double rings[][2][3] = {
      {{192, 192, 192}, {0, 0, 0}},
      {{255, 255, 255}, {128, 128, 128}},
      {{192, 192, 192}, {192, 192, 192}},
  };
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < kDialogBorder; ++i) {
    const double lo = i + 0.5, right = w - i - 0.5, bottom = h - i - 0.5;
    const double* light = rings[i][0];
    const double* dark = rings[i][1];
    cairo_set_source_rgb(cr, light[0] / 255, light[1] / 255, light[2] / 255);
    cairo_move_to(cr, lo, bottom - 1);
    cairo_line_to(cr, lo, lo);
    cairo_line_to(cr, right - 1, lo);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, dark[0] / 255, dark[1] / 255, dark[2] / 255);
    cairo_move_to(cr, right, i);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, i, bottom);
    cairo_stroke(cr);
  }
  return FALSE;
}

// ---- a box that cuts what it holds at its edges -------------------------

// A label is cut at its edges, as the form gives it: this box takes the size
// it is asked for, gives the label what the label needs, and draws only
// what falls inside.
struct CorvaneClip {
  GtkBin parent;
};
struct CorvaneClipClass {
  GtkBinClass parent_class;
};

GtkWidgetClass* clipParentClass = nullptr;

void ClipPreferredSize(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = *natural = 0;  // the size request is the size
}

void ClipPreferredSizeFor(GtkWidget* w, gint, gint* minimum, gint* natural) {
  ClipPreferredSize(w, minimum, natural);
}

GtkSizeRequestMode ClipRequestMode(GtkWidget*) {
  return GTK_SIZE_REQUEST_CONSTANT_SIZE;  // not the label's height for its width
}

void ClipSizeAllocate(GtkWidget* w, GtkAllocation* a) {
  gtk_widget_set_allocation(w, a);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
  if (child != nullptr && gtk_widget_get_visible(child)) {
    gint minW = 0, minH = 0;
    gtk_widget_get_preferred_width(child, &minW, nullptr);
    GtkAllocation c = *a;
    if (c.width < minW) c.width = minW;
    gtk_widget_get_preferred_height_for_width(child, c.width, &minH, nullptr);
    if (c.height < minH) c.height = minH;
    gtk_widget_size_allocate(child, &c);
  }
  gtk_widget_set_clip(w, a);
}

gboolean ClipDraw(GtkWidget* w, cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w));
  cairo_clip(cr);
  return clipParentClass->draw(w, cr);
}

void ClipClassInit(gpointer klass, gpointer) {
  clipParentClass = static_cast<GtkWidgetClass*>(g_type_class_peek_parent(klass));
  GtkWidgetClass* widget = static_cast<GtkWidgetClass*>(klass);
  widget->get_preferred_width = ClipPreferredSize;
  widget->get_preferred_height = ClipPreferredSize;
  widget->get_preferred_height_for_width = ClipPreferredSizeFor;
  widget->get_preferred_width_for_height = ClipPreferredSizeFor;
  widget->get_request_mode = ClipRequestMode;
  widget->size_allocate = ClipSizeAllocate;
  widget->draw = ClipDraw;
}

void ClipInit(GTypeInstance* box, gpointer) {
  gtk_widget_set_has_window(GTK_WIDGET(box), FALSE);
}

GType ClipGetType() {
  static GType type = 0;
  if (type == 0) {
    GTypeInfo info{};
    info.class_size = sizeof(CorvaneClipClass);
    info.class_init = ClipClassInit;
    info.instance_size = sizeof(CorvaneClip);
    info.instance_init = ClipInit;
    type = g_type_register_static(GTK_TYPE_BIN, "CorvaneClip", &info, GTypeFlags(0));
  }
  return type;
}

// ---- the controls ---------------------------------------------------------

base::PixelRect place(const FormView* v, const ShownControl* c) {
  return base::Place(c->left, c->top, c->width, c->height, v->dpi, v->dpi);
}

// A picture, from the source the form gives for the size it is shown at,
// scaled smoothly to that size in device pixels.
GtkWidget* MakePicture(FormView* v, const ShownControl* c, base::PixelRect r) {
  const int w = r.width * v->scale, h = r.height * v->scale;
  const std::string resource = platform::PictureFor(*c, w);
  cairo_surface_t* source =
      resource == "logo@2x" ? SurfaceFromPng(assets::logo2x_png, assets::logo2x_png_size)
      : resource == "logo"  ? SurfaceFromPng(assets::logo_png, assets::logo_png_size)
                            : nullptr;
  if (source == nullptr) return gtk_image_new();
  cairo_surface_t* sized = source;
  const int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
  if (sw != w || sh != h) {
    sized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(sized);
    cairo_scale(cr, double(w) / sw, double(h) / sh);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
  }
  cairo_surface_set_device_scale(sized, v->scale, v->scale);
  GtkWidget* image = gtk_image_new_from_surface(sized);
  cairo_surface_destroy(sized);
  AtkObject* accessible = gtk_widget_get_accessible(image);
  if (accessible != nullptr) {
    atk_object_set_role(accessible, ATK_ROLE_IMAGE);
    if (!c->accessibleName.empty()) {
      atk_object_set_name(accessible, base::Utf8FromWide(c->accessibleName).c_str());
    }
    if (!c->accessibleDescription.empty()) {
      atk_object_set_description(accessible, base::Utf8FromWide(c->accessibleDescription).c_str());
    }
  }
  return image;
}

// A control's font: its own, or the system's default (name empty).
struct FontChoice {
  std::string family;
  double points;
  bool bold;
};

FontChoice ChooseFont(const char* name, double points, bool bold) {
  if (name == nullptr || name[0] == '\0') return {kDefaultFontFamily, kDefaultFontPoints, false};
  return {name, points, bold};
}

FontChoice ChooseFont(const ShownControl* c) {
  return ChooseFont(base::Utf8FromWide(c->font.name).c_str(), c->font.size, c->font.bold);
}

PangoFontDescription* FontOf(const FontChoice& f) {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, f.family.c_str());
  pango_font_description_set_size(font, gint(std::lround(f.points * PANGO_SCALE)));
  pango_font_description_set_weight(font, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return font;
}

GtkWidget* MakeLabel(const ShownControl* c, base::PixelRect r) {
  GtkWidget* label = gtk_label_new(base::Utf8FromWide(c->caption).c_str());
  gtk_widget_set_name(label, c->name.c_str());
  PangoAttrList* attributes = pango_attr_list_new();
  PangoFontDescription* font = FontOf(ChooseFont(c));
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
  pango_font_description_free(font);
  const rgb fore = ResolveColor(c->foreColor);
  pango_attr_list_insert(attributes,
                         pango_attr_foreground_new(guint16(std::lround(fore.r * 65535)),
                                                   guint16(std::lround(fore.g * 65535)),
                                                   guint16(std::lround(fore.b * 65535))));
  gtk_label_set_attributes(GTK_LABEL(label), attributes);
  pango_attr_list_unref(attributes);
  gtk_label_set_xalign(GTK_LABEL(label), c->centred ? 0.5f : 0.0f);
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_justify(GTK_LABEL(label), c->centred ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
  const bool whole = c->wholeLine;  // the form decided it
  if (c->wordWrap && !whole) {
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD);
  }
  gtk_widget_set_size_request(label, r.width, r.height);
  if (whole) return label;

  GtkWidget* clip = GTK_WIDGET(g_object_new(ClipGetType(), nullptr));
  gtk_widget_set_size_request(clip, r.width, r.height);
  gtk_container_add(GTK_CONTAINER(clip), label);
  return clip;
}

// A frame: the etched rectangle of the form's frames.
GtkWidget* MakeFrame(FormView* v, const ShownControl* c, base::PixelRect r) {
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_widget_set_name(frame, c->name.c_str());
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
  gtk_widget_set_size_request(frame, r.width, r.height);
  char back[16] = "transparent";
  if (c->backColor != platform::kNoColor) CssColor(back, sizeof back, c->backColor);
  g_string_append_printf(v->css,
                         "frame#%s { background-color: %s; }"
                         "frame#%s > border { border-style: solid; border-width: 1px;"
                         " border-radius: 0; border-color: #808080 #FFFFFF #FFFFFF #808080;"
                         " box-shadow: inset 1px 1px #FFFFFF, inset -1px -1px #808080; }",
                         c->name.c_str(), back, c->name.c_str());
  return frame;
}

void OnClicked(GtkButton* b, gpointer data) {
  FormView* v = static_cast<FormView*>(data);
  const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "corvane-index"));
  if (!v->done && v->events->ControlClicked(index)) {
    v->done = true;
    gtk_main_quit();
  }
}

// A button: the colour the form gives it, a raised edge, sunken while
// pushed, and a dotted focus mark inside it.
GtkWidget* MakeButton(FormView* v, int index, base::PixelRect r) {
  const ShownControl* c = &v->form->controls[std::size_t(index)];
  GtkWidget* b = gtk_button_new_with_label(base::Utf8FromWide(c->caption).c_str());
  gtk_widget_set_name(b, c->name.c_str());
  gtk_widget_set_size_request(b, r.width, r.height);
  gtk_widget_set_can_focus(b, c->tabStop ? TRUE : FALSE);
  g_object_set_data(G_OBJECT(b), "corvane-index", GINT_TO_POINTER(index));
  g_signal_connect(b, "clicked", G_CALLBACK(OnClicked), v);

  const FontChoice font = ChooseFont(c);
  char back[16], fore[16], points[G_ASCII_DTOSTR_BUF_SIZE];
  CssColor(back, sizeof back, c->backColor);  // the form decided it
  CssColor(fore, sizeof fore, c->foreColor);
  // CSS wants a point as the decimal separator, whatever the user's locale
  // writes: 9.75, never 9,75 (which GTK would drop).
  g_ascii_formatd(points, sizeof points, "%.2f", font.points);
  g_string_append_printf(
      v->css,
      "button#%s { background-image: none; background-color: %s; color: %s;"
      " font-family: \"%s\"; font-size: %spt; font-weight: %s;"
      " padding: 0; min-height: 0; min-width: 0; border-radius: 0;"
      " border: 2px outset #C0C0C0; box-shadow: none;"
      " outline-style: dotted; outline-width: 1px; outline-color: %s; outline-offset: -5px; }"
      "button#%s:active { border-style: inset; }"
      "button#%s label { color: %s; }",
      c->name.c_str(), back, fore, font.family.c_str(), points, font.bold ? "bold" : "normal", fore,
      c->name.c_str(), c->name.c_str(), fore);
  return b;
}

// ---- input ----------------------------------------------------------------

void finish(FormView* v) {
  if (!v->done) {
    v->done = true;
    gtk_main_quit();
  }
}

// A press or release anywhere on the client area, a label, the logo or a
// frame included, in twips from the client area's corner.
gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data) {
  FormView* v = static_cast<FormView*>(data);
  if (e->button != 1 || v->done) return TRUE;
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(v->client), &ox, &oy);
  const int x = base::PixelsToTwips(e->x_root - ox, v->dpi);
  const int y = base::PixelsToTwips(e->y_root - oy, v->dpi);
  const bool down = e->type == GDK_BUTTON_PRESS;
  if (down ? v->events->MouseDown(x, y) : v->events->MouseUp(x, y)) finish(v);
  return TRUE;
}

// The character a key types, as a key-press event reports it; 0 for keys
// that type none (arrows, function keys, modifiers).
int KeyAscii(const GdkEventKey* e) {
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
  const guint32 u = gdk_keyval_to_unicode(e->keyval);
  if (u == 0 || u == 127 || u > 0xFFFF) return 0;
  if (e->state & GDK_CONTROL_MASK) {
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) return int(u & 0x1F);
    return 0;
  }
  return int(u);
}

gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
  FormView* v = static_cast<FormView*>(data);
  if (v->done) return TRUE;
  const int k = KeyAscii(e);
  if (k != 0 && v->events->KeyPressed(k)) {
    finish(v);
    return TRUE;
  }
  return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  FormView* v = static_cast<FormView*>(data);
  if (!v->done && v->events->Closed()) finish(v);
  return TRUE;
}

// ---- the window -----------------------------------------------------------

void centre(FormView* v, [[maybe_unused]] int width, [[maybe_unused]] int height) {
#ifdef GDK_WINDOWING_X11
  GdkMonitor* monitor = PrimaryMonitor(gtk_widget_get_screen(v->window));
  GdkDisplay* display = gtk_widget_get_display(v->window);
  if (monitor != nullptr && GDK_IS_X11_DISPLAY(display)) {
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    gtk_window_move(GTK_WINDOW(v->window), g.x + (g.width - width) / 2,
                    g.y + (g.height - height) / 2);
    return;
  }
#endif
  // Elsewhere (Wayland) a window cannot place itself: a centred dialog is
  // what the compositor is asked for.
  gtk_window_set_position(GTK_WINDOW(v->window), GTK_WIN_POS_CENTER_ALWAYS);
}

}  // namespace

int TextWidth(const char* fontName, double points, bool bold, const char* text, double dpi) {
  if (!displayReady()) return -1;
  // Made once: a window's own context (the screen's font options, as a
  // label gets), kept for every caption measured.
  static PangoLayout* layout = nullptr;
  if (layout == nullptr) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    PangoContext* context = gtk_widget_create_pango_context(window);
    layout = pango_layout_new(context);
    g_object_unref(context);
    gtk_widget_destroy(window);
  }
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), dpi);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = FontOf(ChooseFont(fontName, points, bold));
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text, -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  return width;
}

int ShowForm(const ShownForm* form, platform::FormEvents* events) {
  if (!displayReady()) return CORVANE_GTK_NO_DISPLAY;
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return CORVANE_GTK_NO_DISPLAY;

  FormView v{};
  v.form = form;
  v.events = events;
  v.dpi = ScreenDpi(screen);
  v.css = g_string_new("");
  const int width = base::TwipsToPixels(form->clientWidth, v.dpi);
  const int height = base::TwipsToPixels(form->clientHeight, v.dpi);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  v.window = window;
  v.scale = gtk_widget_get_scale_factor(window);
  gtk_window_set_title(GTK_WINDOW(window), base::Utf8FromWide(form->title).c_str());
  gtk_window_set_decorated(GTK_WINDOW(window), form->titleBar ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), form->showInTaskbar ? FALSE : TRUE);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window), form->showInTaskbar ? FALSE : TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  GList* icons = form->icon.empty() ? nullptr : IconList(form->icon.c_str());
  if (icons != nullptr) {
    gtk_window_set_icon_list(GTK_WINDOW(window), icons);
    g_list_free_full(icons, g_object_unref);
  }
  const int border = form->fixedDialogBorder ? kDialogBorder : 0;
  gtk_container_set_border_width(GTK_CONTAINER(window), guint(border));
  if (border > 0) g_signal_connect_after(window, "draw", G_CALLBACK(DrawDialogBorder), nullptr);

  // The client area: the form's colour under every control.
  GtkWidget* client = gtk_event_box_new();
  v.client = client;
  gtk_widget_set_name(client, "corvane-client");
  char back[16];
  CssColor(back, sizeof back, form->backColor);
  g_string_append_printf(v.css, "#corvane-client { background-color: %s; }", back);
  gtk_widget_add_events(client, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(client, "button-press-event", G_CALLBACK(OnButton), &v);
  g_signal_connect(client, "button-release-event", G_CALLBACK(OnButton), &v);
  gtk_container_add(GTK_CONTAINER(window), client);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, width, height);
  gtk_container_add(GTK_CONTAINER(client), fixed);

  // In the form's order: containers first, what they hold on top.
  GtkWidget* focus = nullptr;
  for (std::size_t i = 0; i < form->controls.size(); ++i) {
    const ShownControl* c = &form->controls[i];
    const base::PixelRect r = place(&v, c);
    GtkWidget* widget = nullptr;
    switch (c->kind) {
      case ControlKind::Frame:
        widget = MakeFrame(&v, c, r);
        break;
      case ControlKind::Picture:
        widget = MakePicture(&v, c, r);
        gtk_widget_set_size_request(widget, r.width, r.height);
        break;
      case ControlKind::Label:
        widget = MakeLabel(c, r);
        break;
      case ControlKind::CommandButton:
        widget = MakeButton(&v, int(i), r);
        if (focus == nullptr && c->tabStop) focus = widget;
        break;
    }
    gtk_fixed_put(GTK_FIXED(fixed), widget, r.x, r.y);
  }
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, v.css->str, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), &v);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), &v);

  if (form->centred) centre(&v, width + 2 * border, height + 2 * border);
  gtk_widget_show_all(window);
  if (focus != nullptr) {
    gtk_window_set_focus(GTK_WINDOW(window), focus);
    gtk_widget_grab_focus(focus);
  }
  // The focus is shown from the start, as Windows shows it, not only once
  // a key has been pressed.
  gtk_window_set_focus_visible(GTK_WINDOW(window), TRUE);
  gtk_window_present(GTK_WINDOW(window));
  gtk_main();

  gtk_widget_destroy(window);
  FlushEvents();
  gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider));
  g_object_unref(provider);
  g_string_free(v.css, TRUE);
  return CORVANE_GTK_SHOWN;
}
