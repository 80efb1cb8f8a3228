/* The pictures compiled into the module from assets/. */
#ifndef CORVANE_ASSETS_H
#define CORVANE_ASSETS_H
#include <stddef.h>

extern const unsigned char corvane_icon32_png[];
extern const size_t corvane_icon32_png_size;
extern const unsigned char corvane_icon16_png[];
extern const size_t corvane_icon16_png_size;
extern const unsigned char corvane_logo_png[];
extern const size_t corvane_logo_png_size;
extern const unsigned char corvane_logo2x_png[]; /* the same, twice the size */
extern const size_t corvane_logo2x_png_size;

#endif
