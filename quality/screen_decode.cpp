#include "quality/screen_decode.h"

#include <array>

#include "core/screen_layout.h"

namespace tavelin {

namespace {

using Shown = std::array<std::uint8_t, 3>;

Shown shown_word(const std::uint8_t* word) {
    return {static_cast<std::uint8_t>((word[1] & 15) * 17), static_cast<std::uint8_t>((word[0] >> 4) * 17),
            static_cast<std::uint8_t>((word[0] & 15) * 17)};
}

void put(RgbPicture& picture, int x, int y, const Shown& c) {
    std::uint8_t* p = picture.at(x, y);
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
}

RgbPicture decode_3200(const std::vector<std::uint8_t>& bytes) {
    RgbPicture picture(320, 200);
    for (int y = 0; y < 200; ++y) {
        const std::uint8_t* words = bytes.data() + screen_pixel_bytes + static_cast<std::size_t>(y) * palette_bytes;
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t b = bytes[static_cast<std::size_t>(y) * screen_line_bytes + x / 2];
            const int slot = x % 2 == 0 ? b >> 4 : b & 15;
            put(picture, x, y, shown_word(words + 2 * (15 - slot)));
        }
    }
    return picture;
}

void decode_640_line(const std::uint8_t* line, const std::uint8_t* palette, RgbPicture& picture, int y) {
    static constexpr int firsts[4] = {8, 12, 0, 4};
    for (int x = 0; x < 640; ++x) {
        const int shift = 6 - 2 * (x & 3);
        const int slot = firsts[x & 3] + ((line[x / 4] >> shift) & 3);
        put(picture, x, y, shown_word(palette + 2 * slot));
    }
}

void decode_320_line(const std::uint8_t* line, const std::uint8_t* palette, bool fill, int repeat,
                     RgbPicture& picture, int y) {
    Shown last = shown_word(palette);
    for (int x = 0; x < 320; ++x) {
        const int slot = x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 15;
        if (!(fill && slot == 0)) last = shown_word(palette + 2 * slot);
        for (int k = 0; k < repeat; ++k) put(picture, x * repeat + k, y, last);
    }
}

RgbPicture decode_shr(const std::vector<std::uint8_t>& bytes) {
    bool any640 = false;
    for (std::size_t y = 0; y < screen_lines; ++y) any640 = any640 || (bytes[scb_offset + y] & scb_640_mode) != 0;
    RgbPicture picture(any640 ? 640 : 320, 200);
    for (int y = 0; y < 200; ++y) {
        const std::uint8_t scb = bytes[scb_offset + static_cast<std::size_t>(y)];
        const std::uint8_t* palette = bytes.data() + palettes_offset + (scb & 15) * palette_bytes;
        const std::uint8_t* line = bytes.data() + static_cast<std::size_t>(y) * screen_line_bytes;
        if (scb & scb_640_mode)
            decode_640_line(line, palette, picture, y);
        else
            decode_320_line(line, palette, (scb & 0x20) != 0, any640 ? 2 : 1, picture, y);
    }
    return picture;
}

}  // namespace

std::optional<RgbPicture> decode_screen_file(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() == 38400) return decode_3200(bytes);
    if (bytes.size() == screen_file_bytes) return decode_shr(bytes);
    return std::nullopt;
}

}  // namespace tavelin
