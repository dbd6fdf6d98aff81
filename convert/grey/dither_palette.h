// The four greys of the dithered 640-mode screens.
//
// A 640-mode pixel takes its colour from a group of four palette colours chosen
// by its place in the byte: bits 7-6 colours 8-11, bits 5-4 colours 12-15,
// bits 3-2 colours 0-3, bits 1-0 colours 4-7. The table holds one group of
// black, 5, 10 and 15 for each place, so a value shows the same grey anywhere.
#pragma once

#include <array>
#include <cstdint>

#include "shr/shr_screen.h"

namespace tavelin {

struct Level3 {
    std::uint8_t red = 0, green = 0, blue = 0;  // 4-bit levels
    bool operator==(const Level3&) const = default;
};

// Group m (entries 4m to 4m + 3) serves pixel place m of a byte.
using DitherGreyTable = std::array<Level3, 16>;

[[nodiscard]] DitherGreyTable plain_dither_grey_table();

// First palette colour of the group that serves pixel place m (0 = bits 7-6).
[[nodiscard]] constexpr int dither_group_base(int place) {
    constexpr std::array<int, 4> base{8, 12, 0, 4};
    return base[static_cast<std::size_t>(place)];
}

// Raises the tinted channels of every table entry by 3 (at most 15), then
// writes the table into the palette, group m at the colours of place m.
void build_dither_palette(DitherGreyTable& table, char tint, PaletteBlock& palette);

}  // namespace tavelin
