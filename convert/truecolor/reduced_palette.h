// The colour table that the true-colour reduction collects: the distinct colours
// of a 24-bit picture, in the order in which they were first met.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "read/bmp_reader.h"

namespace tavelin {

inline constexpr std::int16_t reduced_palette_capacity = 256;
// find_or_add_color's answer for a new colour when the table is full.
inline constexpr std::int16_t reduced_palette_full = -5;

inline constexpr std::size_t reduced_palette_slots = 512;  // twice the capacity: short probes

struct ReducedPalette {
    ColorTable reduced_palette{};  // 4-byte entries: blue, green, red, 0; unused entries zero
    std::int16_t color_count = 0;  // entries in use
    // Where each colour sits, found from the colour itself: entry + 1, or 0
    // for an empty slot; a taken slot moves the search on to the next one.
    std::array<std::uint16_t, reduced_palette_slots> slots{};
};

// Index (0-255) of the colour in the table, adding it behind the others when it
// is new; reduced_palette_full when it is new and the table holds 256 colours.
[[nodiscard]] std::int16_t find_or_add_color(ReducedPalette& palette, std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue);

}  // namespace tavelin
