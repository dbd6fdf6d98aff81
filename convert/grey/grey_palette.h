// The grey ramp of the 16-level screens and the tint that can colour it.
#pragma once

#include <array>
#include <cstdint>

#include "shr/shr_screen.h"

namespace tavelin {

// What a tint letter adds to red, green and blue (4-bit levels): 3 on each
// channel the tint names, 0 elsewhere. 0 (no tint) or any other character
// raises nothing.
//   R red   G green   B blue   C green+blue   M red+blue   Y red+green   W all three
using TintOffsets = std::array<std::uint8_t, 3>;  // red, green, blue
[[nodiscard]] TintOffsets tint_offsets(char tint);

// Adds a tint offset to a 4-bit level, staying at most 15.
[[nodiscard]] inline std::uint8_t tinted_level(int level, std::uint8_t offset) {
    const int v = level + offset;
    return static_cast<std::uint8_t>(v > 15 ? 15 : v);
}

// Colour j is grey level j raised by the tint on each channel: untinted, a
// pixel's level is its palette index.
[[nodiscard]] PaletteBlock build_grey_palette(char tint);

}  // namespace tavelin
