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

// 640 mode: four 2-bit pixels a byte; 320 mode: two 4-bit pixels a byte.
void pack_pixels(std::uint8_t* row, const std::array<std::uint8_t, 640>& p, int mode_width) {
    if (mode_width == 640) {
        for (std::size_t j = 0; j < screen_line_bytes; ++j)
            row[j] = static_cast<std::uint8_t>(p[4 * j] << 6 | p[4 * j + 1] << 4 | p[4 * j + 2] << 2 | p[4 * j + 3]);
    } else {
        for (std::size_t j = 0; j < screen_line_bytes; ++j) row[j] = static_cast<std::uint8_t>(p[2 * j] << 4 | p[2 * j + 1]);
    }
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

void expand_mono_row(std::uint8_t* row, MonoRows& rows, int mode_width) {
    // Eight pixels a source byte, leftmost in the high bit: one table row each.
    static constexpr auto pixels_of_byte = [] {
        std::array<std::array<std::uint8_t, 8>, 256> t{};
        for (std::size_t b = 0; b < t.size(); ++b)
            for (std::size_t i = 0; i < 8; ++i) t[b][i] = static_cast<std::uint8_t>((b >> (7 - i)) & 1);
        return t;
    }();
    const auto width = static_cast<std::size_t>(mode_width);
    for (std::size_t x = 0; x + 8 <= width; x += 8)
        std::copy_n(pixels_of_byte[row[x / 8]].begin(), 8, rows.pixel_values.begin() + static_cast<std::ptrdiff_t>(x));
    for (std::size_t x = width - width % 8; x < width; ++x) rows.pixel_values[x] = (row[x / 8] >> (7 - x % 8)) & 1;
    pack_pixels(row, rows.pixel_values, mode_width);
}

void blend_mono_rows(std::uint8_t* row, MonoRows& rows, int blend, int mode_width) {
    const auto width = static_cast<std::size_t>(mode_width);
    if (blend == 0) {
        std::copy_n(rows.pixel_values.begin(), width, rows.saved_pixel_values.begin());
        return;
    }
    for (std::size_t x = 0; x < width; ++x)
        if (rows.pixel_values[x] != rows.saved_pixel_values[x]) rows.pixel_values[x] = 2;
    pack_pixels(row, rows.pixel_values, mode_width);
}

}  // namespace tavelin
