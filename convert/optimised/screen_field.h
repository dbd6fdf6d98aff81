// One screen's worth (200 lines) of a picture of screen size, in linear light,
// at the width the mode draws: a 640-wide picture seen at 320 has each pixel
// pair averaged in linear light; a 320-wide picture drawn at 640 has each pixel
// doubled. A 400-line picture gives two fields (even and odd lines) or, as half
// screens, its top and bottom 200 lines.
//
// Flat areas (a pixel whose 3 x 3 neighbourhood is all its colour) are held to
// what the eye expects of them: one within about a just-noticeable difference
// of a hardware colour (CIEDE2000 2) becomes that colour, and a flat pixel of
// a hardware colour is marked to be shown exactly, whatever its line holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "color/color_space.h"
#include "convert/optimised/pixel_window.h"
#include "read/rgb_picture.h"

namespace tavelin {

inline constexpr std::size_t field_lines = 200;


struct ScreenField {
    std::size_t width = 0;
    std::vector<LinearRgb> pixels;     // width x 200, top line first
    std::vector<int> exact;            // the hardware colour word of each pixel, or -1
    std::vector<std::uint8_t> keep;    // 1: flat and of a hardware colour, shown as exactly that colour
    std::vector<std::uint8_t> smooth;  // 1: its 5 x 5 neighbourhood varies by under a just-noticeable step

    // Where pixel x of line y lies in each of the planes above.
    [[nodiscard]] std::size_t index_of(std::size_t x, std::size_t y) const { return y * width + x; }
    [[nodiscard]] const LinearRgb* line(std::size_t y) const { return pixels.data() + index_of(0, y); }
    [[nodiscard]] const int* exact_line(std::size_t y) const { return exact.data() + index_of(0, y); }
    [[nodiscard]] const std::uint8_t* keep_line(std::size_t y) const { return keep.data() + index_of(0, y); }
    [[nodiscard]] const std::uint8_t* smooth_line(std::size_t y) const { return smooth.data() + index_of(0, y); }
};

enum class FieldPart { only, even_lines, odd_lines, top_half, bottom_half };

// The part of picture (320 or 640 wide, 200 or 400 lines) at the given width (320 or 640).
[[nodiscard]] ScreenField make_screen_field(FittedPixels picture, FieldPart part, std::size_t width);

}  // namespace tavelin
