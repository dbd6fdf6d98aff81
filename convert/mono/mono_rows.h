// Unpacking, blending and packing of 2-colour rows.
#pragma once

#include <array>
#include <cstdint>

#include "shr/shr_screen.h"

namespace tavelin {

// The first line of a pair, packed, kept for blending with the second.
struct MonoRows {
    std::array<std::uint8_t, screen_line_bytes> saved_line{};
};

// Mono palettes: 320 mode white 1, grey 2; 640 mode every colour group is
// black, white, grey, black so a 2-bit pixel looks alike at every place in its byte.
PaletteBlock mono_palette(int mode_width);

// Turns the width/8 bytes at the front of row (leftmost pixel in bit 7; width
// 320 or 640) into the first 160 bytes of row in the screen encoding of the
// width: pixel value 0 black, 1 white.
void expand_mono_row(std::uint8_t* row, int mode_width);

// blend 0: remembers the packed line in row. blend 1: blends the packed line
// in row with the remembered one (white and white stay white, black and black
// stay black, else grey, value 2), in place.
void blend_mono_rows(std::uint8_t* row, MonoRows& rows, int blend);

}  // namespace tavelin
