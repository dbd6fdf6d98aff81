#include "convert/mono/mono_rows.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tavelin {

namespace {

constexpr std::uint8_t white_word[2] = {0xFF, 0x0F};
constexpr std::uint8_t grey_word[2] = {0x77, 0x07};

void put_word(PaletteBlock& palette, int colour, const std::uint8_t* word) {
    palette[static_cast<std::size_t>(2 * colour)] = word[0];
    palette[static_cast<std::size_t>(2 * colour + 1)] = word[1];
}

}  // namespace

PaletteBlock mono_palette(int mode_width) {
    PaletteBlock palette{};
    const int groups = mode_width == 640 ? 4 : 1;
    for (int g = 0; g < groups; ++g) {
        put_word(palette, 4 * g + 1, white_word);
        put_word(palette, 4 * g + 2, grey_word);
    }
    return palette;
}

void expand_mono_row(std::uint8_t* row, int mode_width) {
    // 640 mode: a nibble of source pixels (leftmost in bit 3) gives one byte
    // of four 2-bit pixels. 320 mode: two source pixels give one byte of two
    // 4-bit pixels.
    static constexpr auto four_pixels = [] {
        std::array<std::uint8_t, 16> t{};
        for (std::size_t n = 0; n < t.size(); ++n)
            t[n] = static_cast<std::uint8_t>((n >> 3 & 1) << 6 | (n >> 2 & 1) << 4 | (n >> 1 & 1) << 2 | (n & 1));
        return t;
    }();
    static constexpr std::array<std::uint8_t, 4> two_pixels = {0x00, 0x01, 0x10, 0x11};
    const std::size_t source_bytes = static_cast<std::size_t>(mode_width) / 8;
    std::array<std::uint8_t, 80> source{};
    std::copy_n(row, source_bytes, source.begin());
    if (mode_width == 640) {
        for (std::size_t k = 0; k < source_bytes; ++k) {
            row[2 * k] = four_pixels[source[k] >> 4];
            row[2 * k + 1] = four_pixels[source[k] & 0x0F];
        }
    } else {
        for (std::size_t k = 0; k < source_bytes; ++k)
            for (std::size_t i = 0; i < 4; ++i) row[4 * k + i] = two_pixels[source[k] >> (6 - 2 * i) & 3];
    }
}

void blend_mono_rows(std::uint8_t* row, MonoRows& rows, int blend) {
    if (blend == 0) {
        std::copy_n(row, screen_line_bytes, rows.saved_line.begin());
        return;
    }
    // Every pixel is 0 or 1 in the low bit of its place, in either mode:
    // where the two agree that value stays, where they differ the difference
    // moved up one bit is the grey, 2.
    for (std::size_t j = 0; j < screen_line_bytes; ++j) {
        const std::uint8_t a = row[j], b = rows.saved_line[j];
        row[j] = static_cast<std::uint8_t>((a & b) | (a ^ b) << 1);
    }
}

}  // namespace tavelin
