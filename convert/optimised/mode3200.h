// The 3200-colour file made for the best-looking dithered result: every line
// gets 16 colours fitted (k-means in Oklab) to what it must show, the source
// plus the error the lines above carried down, two of them spent on dither
// partners; then the line is dithered and its error moves on. At the end the
// whole picture is refined for the eye. A line of at most 16 hardware colours
// is written exactly, without dither noise.
//
// File layout (no header):
//   0      32000 bytes  200 lines of 160 bytes, two 4-bit indices a byte, left pixel high
//   32000   6400 bytes  200 line palettes of 32 bytes, colour 15 first
#pragma once

#include <cstdint>
#include <vector>

#include "convert/optimised/line_dither.h"
#include "convert/optimised/screen_field.h"
#include "core/screen_layout.h"

namespace tavelin {

// The 38400 bytes of the 3200-colour file of one field (320 wide).
[[nodiscard]] std::vector<std::uint8_t> convert_field_3200(const ScreenField& field, Dither dither);

}  // namespace tavelin
