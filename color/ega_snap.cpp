#include "color/ega_snap.h"

namespace tavelin {

namespace {

// EGA index bits: 0 blue 170, 1 green 170, 2 red 170, 3 blue 85, 4 green 85, 5 red 85.
constexpr std::uint8_t ega_channel(int index, int strong_bit, int weak_bit) {
    return static_cast<std::uint8_t>(((index >> strong_bit) & 1) * 170 + ((index >> weak_bit) & 1) * 85);
}

constexpr std::array<std::array<std::uint8_t, 3>, 64> make_ega_palette() {
    std::array<std::array<std::uint8_t, 3>, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[static_cast<std::size_t>(i)] = {ega_channel(i, 2, 5), ega_channel(i, 1, 4), ega_channel(i, 0, 3)};
    return table;
}

// Red turns 255 only from 224, green and blue already from 213.
constexpr std::uint8_t ega_level(std::uint8_t value, std::uint8_t top_threshold) {
    if (value < 43) return 0;
    if (value < 128) return 85;
    if (value < top_threshold) return 170;
    return 255;
}

// Index bits of one channel level: 170 sets the strong bit, 85 the weak one, 255 both.
constexpr int ega_index_bits(std::uint8_t level, int strong_bit, int weak_bit) {
    return (level >= 170 ? 1 << strong_bit : 0) | (level == 85 || level == 255 ? 1 << weak_bit : 0);
}

void snap_bgr(std::uint8_t* bgr) {
    const auto& c = ega_palette_64[static_cast<std::size_t>(nearest_ega_color(bgr[2], bgr[1], bgr[0]))];
    bgr[2] = c[0];
    bgr[1] = c[1];
    bgr[0] = c[2];
}

}  // namespace

const std::array<std::array<std::uint8_t, 3>, 64> ega_palette_64 = make_ega_palette();

// The index is put together from the levels by the same bit rule that lays out
// the table, which finds the one entry with these levels without a search.
std::int16_t nearest_ega_color(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::int16_t>(ega_index_bits(ega_level(red, 224), 2, 5) |
                                     ega_index_bits(ega_level(green, 213), 1, 4) |
                                     ega_index_bits(ega_level(blue, 213), 0, 3));
}

void snap_palette_to_ega(std::uint8_t* table, std::int16_t selector, std::int16_t count) {
    if (count != 16 && count != 256) return;
    int entries = 0;
    switch (selector) {
    case ega_sixteen_color_table: entries = 16; break;
    case ega_bmp_palette:
    case ega_reduced_palette: entries = count; break;
    default: return;
    }
    for (int i = 0; i < entries; ++i) snap_bgr(table + 4 * i);
}

void snap_rgb_row_to_ega(std::uint8_t* row, std::int16_t length) {
    if (length != 960 && length != 1920) return;
    for (int offset = 0; offset < length; offset += 3) snap_bgr(row + offset);
}

}  // namespace tavelin
