// The tables through which the 640-mode and multipalette stages show an
// indexed picture: the picture's colours as 4-bit levels, and the palettes
// made for one screen with the palette of each line. Each stage makes its own.
#pragma once

#include <array>
#include <cstdint>

#include "core/bmp_header.h"
#include "core/screen_layout.h"

namespace tavelin {

// One palette of 16 slots of canonical colour indices; -1 marks an empty slot.
using PaletteSlots = std::array<std::int16_t, 16>;

// The picture's colour table and what the screens make of it. Read (and
// snapped) once per pass over the picture; the rest is built from it once.
struct IndexColors {
    ColorTable source{};     // as the picture holds it, snapped to the EGA colours when asked
    ColorTable quantized{};  // blue, green, red as 4-bit levels; reserved bytes as in source
    // For each index the lowest index of the same 4-bit colour: indices that
    // threshold alike are one colour to the palettes.
    std::array<std::uint8_t, 256> canonical{};
};

// The palettes of one screen (a field or a half) and the palette each line
// takes: rebuilt for every screen from that screen's line colours.
struct LinePalettes {
    std::array<PaletteSlots, 16> slots{};
    std::uint16_t count = 0;  // palettes in use, from slots[0] on
    ScbTable scb{};           // the palette of line y at y; lines 200-255 zero
};

// What a stage packs its pixels and makes its palette blocks from.
struct PaletteTables {
    IndexColors colors;
    LinePalettes palettes;
};

}  // namespace tavelin
