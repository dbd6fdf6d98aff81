// Unpacking, blending and packing of 2-colour rows.
#pragma once

#include <array>
#include <cstdint>

#include "image/shr_screen.h"

namespace tavelin {

// One value per pixel: 0 black, 1 white, 2 grey (only after blending).
struct MonoRows {
    std::array<std::uint8_t, 640> pixel_values{};
    std::array<std::uint8_t, 640> saved_pixel_values{};  // the row read first of a pair
};

// Mono palettes: 320 mode white 1, grey 2; 640 mode every colour group is
// black, white, grey, black so a 2-bit pixel looks alike at every place in its byte.
PaletteBlock mono_palette(int mode_width);

// Unpacks width/8 bytes of row (leftmost pixel in bit 7) into pixel_values and
// packs them back into the first 160 bytes of row in the screen encoding of the width.
void expand_mono_row(std::uint8_t* row, MonoRows& rows, int mode_width);

// blend 0: remembers pixel_values. blend 1: blends them with the remembered row
// (white and white stay white, black and black stay black, else grey) and packs
// the result into row.
void blend_mono_rows(std::uint8_t* row, MonoRows& rows, int blend, int mode_width);

}  // namespace tavelin
