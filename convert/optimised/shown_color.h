// The 4096 colours the hardware shows: three 4-bit levels, each displayed as
// level x 17, kept with their linear-light and Oklab values so the fitting and
// dithering loops never convert a palette colour twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "color/color_space.h"
#include "core/screen_layout.h"

namespace tavelin {

struct ShownColor {
    Rgb12 word = 0;
    LinearRgb linear;
    Oklab lab;
};

[[nodiscard]] const ShownColor& shown_color(Rgb12 word);

// The hardware colour nearest to a linear colour, channel by channel on the sRGB curve.
[[nodiscard]] Rgb12 nearest_rgb12(const LinearRgb& c);

// The colour word of an 8-bit sRGB pixel when the hardware shows it exactly
// (every channel a multiple of 17); -1 otherwise.
[[nodiscard]] int exact_rgb12(const std::uint8_t* rgb);

// Sixteen palette colours, the unit every line or control byte chooses.
using Palette16 = std::array<ShownColor, 16>;

// The palette entries a pixel may show: all 16 in 320 mode; in 640 mode the
// four of its column within the group of four (8-11, 12-15, 0-3, 4-7).
struct EntryRange {
    std::size_t first = 0;
    std::size_t count = 16;
};
[[nodiscard]] inline EntryRange entries_for(bool mode640, std::size_t x) {
    if (!mode640) return {};
    static constexpr std::size_t firsts[4] = {8, 12, 0, 4};
    return {firsts[x & 3], 4};
}

}  // namespace tavelin
