// The pictures compiled into the module from assets/ (cmake/Embed.cmake).
#pragma once

#include <cstddef>

namespace assets {

extern const unsigned char icon32_png[];
extern const std::size_t icon32_png_size;
extern const unsigned char icon16_png[];
extern const std::size_t icon16_png_size;
extern const unsigned char logo_png[];
extern const std::size_t logo_png_size;
extern const unsigned char logo2x_png[];  // the same, twice the size
extern const std::size_t logo2x_png_size;

}  // namespace assets
