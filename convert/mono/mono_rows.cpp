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

namespace {

// The screen bytes of one source byte (eight pixels, leftmost in bit 7), left
// byte first: in 640 mode two bytes of four 2-bit pixels, in 320 mode four
// bytes of two 4-bit pixels. Pixel value 0 is black, 1 white.
template <std::size_t Bytes>
constexpr std::array<std::array<std::uint8_t, Bytes>, 256> mono_byte_table() {
    constexpr std::size_t pixels_per_byte = 8 / Bytes;
    constexpr unsigned bits_per_pixel = 8 / pixels_per_byte;
    std::array<std::array<std::uint8_t, Bytes>, 256> table{};
    for (unsigned source = 0; source < 256; ++source)
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            const unsigned white = source >> (7 - pixel) & 1;
            const unsigned place = pixels_per_byte - 1 - pixel % pixels_per_byte;  // from the right of its byte
            table[source][pixel / pixels_per_byte] |= static_cast<std::uint8_t>(white << (place * bits_per_pixel));
        }
    return table;
}

constexpr auto mono_640_bytes = mono_byte_table<2>();
constexpr auto mono_320_bytes = mono_byte_table<4>();

template <std::size_t Bytes>
void expand_in_place(std::uint8_t* row, std::size_t source_bytes,
                     const std::array<std::array<std::uint8_t, Bytes>, 256>& table) {
    // Last byte first: the screen bytes of source byte k go at Bytes * k and
    // beyond, which holds no source byte still to be read.
    for (std::size_t k = source_bytes; k-- > 0;) std::copy_n(table[row[k]].begin(), Bytes, row + Bytes * k);
}

}  // namespace

void expand_mono_row(std::uint8_t* row, int mode_width) {
    const std::size_t source_bytes = static_cast<std::size_t>(mode_width) / 8;
    if (mode_width == 640) expand_in_place(row, source_bytes, mono_640_bytes);
    else expand_in_place(row, source_bytes, mono_320_bytes);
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
