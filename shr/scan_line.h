// One scan line of Super Hi-Res memory turned into the colours the display
// shows: shared by the screen file, the packed screens and the $C0/$0002
// picture, which all store lines the same way (layout in core/screen_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/screen_layout.h"
#include "read/rgb_picture.h"

namespace tavelin {

// The colour word stored low byte first at word[0], word[1].
[[nodiscard]] inline Rgb12 color_word(const std::uint8_t* word) {
    return static_cast<Rgb12>(((word[1] & 0x0F) << 8) | word[0]);
}

// Writes the colour as the display shows it: each 4-bit level times 17, so
// level 15 is full 255 and level 0 is black.
inline void put_shown_color(std::uint8_t* rgb, Rgb12 color) {
    rgb[0] = static_cast<std::uint8_t>(((color >> 8) & 0x0F) * 17);
    rgb[1] = static_cast<std::uint8_t>(((color >> 4) & 0x0F) * 17);
    rgb[2] = static_cast<std::uint8_t>((color & 0x0F) * 17);
}

// Palette slot (0-15) of pixel x of a line. In 640 mode the four pixels of a
// byte take their colours from the slot groups 8-11, 12-15, 0-3 and 4-7 in
// turn; in 320 mode the left pixel is the high nibble.
[[nodiscard]] int line_slot(const std::uint8_t* line, bool mode_640, int x);

// Pixels a line of `line_bytes` bytes holds in its mode.
[[nodiscard]] inline int line_pixels(std::size_t line_bytes, bool mode_640) {
    return static_cast<int>(line_bytes) * (mode_640 ? 4 : 2);
}

// Decodes a line of line_bytes bytes with its control byte and its palette (16
// colour words, colour 0 first) into row y of picture. The picture is as wide as
// the line in 640 mode; a 320-mode line in a picture twice its width shows each
// pixel twice, as the display does when 640-mode lines share the screen.
void decode_scan_line(const std::uint8_t* line, std::size_t line_bytes, std::uint8_t control,
                      const std::uint8_t* palette, RgbPicture& picture, int y);

}  // namespace tavelin
