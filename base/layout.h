/* A form's layout in pixels, worked out from twips and the screen's
 * resolution. Plain C, so that the GTK module and the Win32 window place
 * every control by the same arithmetic.
 *
 * 1440 twips are an inch. Each edge is rounded on its own (half away from
 * zero), so controls that meet in twips meet in pixels too, at any
 * resolution. */
#ifndef CORVANE_BASE_LAYOUT_H
#define CORVANE_BASE_LAYOUT_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
#define CORVANE_TO_INT(x) static_cast<int>(x)
#else
#define CORVANE_TO_INT(x) ((int)(x))
#endif

typedef struct corvane_rect {
  int x, y, width, height; /* pixels from the client area's corner */
} corvane_rect;

static inline int corvane_twips_to_pixels(int twips, double dpi) {
  const double pixels = twips * dpi / 1440.0;
  return CORVANE_TO_INT(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

/* A point in pixels back in twips, for mouse positions. */
static inline int corvane_pixels_to_twips(double pixels, double dpi) {
  const double twips = pixels * 1440.0 / dpi;
  return CORVANE_TO_INT(twips < 0 ? twips - 0.5 : twips + 0.5);
}

static inline corvane_rect corvane_place(int left, int top, int width, int height, double dpi_x,
                                         double dpi_y) {
  corvane_rect r;
  r.x = corvane_twips_to_pixels(left, dpi_x);
  r.y = corvane_twips_to_pixels(top, dpi_y);
  r.width = corvane_twips_to_pixels(left + width, dpi_x) - r.x;
  r.height = corvane_twips_to_pixels(top + height, dpi_y) - r.y;
  return r;
}

#ifdef __cplusplus
}
#endif

#endif
