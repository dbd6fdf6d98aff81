// A tiny 5 x 7 bitmap font drawn in code, for the captions of picture sheets.
// It holds digits, both cases of letters and the punctuation of file names;
// any other character shows as a hollow box.
#pragma once

#include <cstdint>
#include <string_view>

#include "read/rgb_picture.h"

namespace tavelin {

inline constexpr int glyph_width = 5;
inline constexpr int glyph_height = 7;
inline constexpr int glyph_advance = glyph_width + 1;  // one blank column between letters

// Width in pixels of text drawn at the given size (each font pixel size x size).
[[nodiscard]] int text_width(std::string_view text, int size);

// Draws text with its top-left corner at x, y; pixels outside the picture are left out.
void draw_text(RgbPicture& picture, int x, int y, std::string_view text, int size, const std::uint8_t* rgb);

}  // namespace tavelin
