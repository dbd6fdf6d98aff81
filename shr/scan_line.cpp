/*
 * Turns one line of packed pixels into a row of RGB pixels: each pixel's palette slot is looked
 * up, fill mode is applied, and the colour is written once or twice to suit the picture's width.
 */
#include "shr/scan_line.h"

#include "core/screen_layout.h"

namespace tavelin {

int line_slot(const std::uint8_t* line, bool mode_640, int x) {
    if (mode_640) {
        const std::uint8_t byte = line[x / 4];
        const int column = x % 4;
        // The leftmost pixel sits in the top two bits: byte 0x1B gives values 0, 1, 2, 3 and so
        // slots 8, 13, 2, 7.
        const int value = (byte >> (6 - 2 * column)) & 3;
        static constexpr int group_base[4] = {8, 12, 0, 4};
        return group_base[column] + value;
    }
    const std::uint8_t byte = line[x / 2];
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void decode_scan_line(const std::uint8_t* line, std::size_t line_bytes, std::uint8_t control,
                      const std::uint8_t* palette, RgbPicture& picture, int y) {
    const bool mode_640 = (control & scb_640_mode) != 0;
    // Fill mode exists in 320 mode only.
    const bool fill = !mode_640 && (control & scb_fill_mode) != 0;
    const int pixels = line_pixels(line_bytes, mode_640);
    const int repeat = pixels > 0 && picture.width >= 2 * pixels ? 2 : 1;
    int shown_slot = 0;
    for (int x = 0; x < pixels && x * repeat < picture.width; ++x) {
        const int slot = line_slot(line, mode_640, x);
        // In fill mode slot 0 repeats the last nonzero slot; zeros at the line's start show colour
        // 0.
        if (!fill || slot != 0) shown_slot = slot;
        const Rgb12 color = color_word(palette + 2 * shown_slot);
        for (int r = 0; r < repeat; ++r) put_shown_color(picture.at(x * repeat + r, y), color);
    }
}

}  // namespace tavelin
