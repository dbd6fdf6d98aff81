#include "convert/grey/grey_rows.h"

#include <array>
#include <bit>
#include <cstring>

namespace tavelin {

namespace {

constexpr bool is_true_color_row(std::size_t row_size) { return row_size == 1920 || row_size == 960; }
constexpr bool is_wide_row(std::size_t row_size) { return row_size == 1920 || row_size == 640; }

// Sum of blue, green and red of source pixel p.
unsigned channel_sum(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette, int p) {
    const auto index = static_cast<std::size_t>(p);
    const std::uint8_t* bgr =
        is_true_color_row(row_size) ? row + 3 * index : palette.data() + bmp_color_entry_size * row[index];
    return static_cast<unsigned>(bgr[0]) + bgr[1] + bgr[2];
}

// The grey of two pixels from the sum of their six channels, sum / 6, as a
// multiply and a shift: exact for every sum of six channels, and a loop of
// them vectorises where a table lookup a pixel would not.
constexpr std::uint32_t sixth_multiplier = 10923;  // 65536 / 6, rounded up
constexpr unsigned sixth_shift = 16;
constexpr std::uint8_t sixth(unsigned sum) {
    return static_cast<std::uint8_t>((sum * sixth_multiplier) >> sixth_shift);
}
static_assert([] {
    for (unsigned sum = 0; sum <= 6 * 255; ++sum)
        if (sixth(sum) != sum / 6) return false;
    return true;
}());

// Eight bytes of a row as a little-endian word: byte i in bits 8i to 8i + 7.
std::uint64_t load_le64(const std::uint8_t* at) {
    std::uint64_t w = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&w, at, sizeof w);
    } else {
        for (std::size_t i = 0; i < sizeof w; ++i) w |= std::uint64_t{at[i]} << (8 * i);
    }
    return w;
}

constexpr unsigned byte_of(std::uint64_t w, unsigned i) { return static_cast<unsigned>(w >> (8 * i)) & 0xFFu; }
constexpr unsigned lane_of(std::uint64_t w, unsigned i) { return static_cast<unsigned>(w >> (16 * i)) & 0xFFFFu; }

// A true-colour row of 320 pixels: eight pixels from every 24 bytes, read as
// three words (a pixel's channels cross the words), each pixel counted twice:
// sum / 6 of twice its channels. Byte by byte the three loads a pixel cost
// more than the sums.
static_assert(grey_row_pixels % 8 == 0);

void narrow_true_color_greys(const std::uint8_t* row, GreyRow& greys) {
    for (std::size_t x = 0; x < grey_row_pixels; x += 8, row += 24) {
        const std::uint64_t a = load_le64(row), b = load_le64(row + 8), c = load_le64(row + 16);
        greys[x] = sixth(2 * (byte_of(a, 0) + byte_of(a, 1) + byte_of(a, 2)));
        greys[x + 1] = sixth(2 * (byte_of(a, 3) + byte_of(a, 4) + byte_of(a, 5)));
        greys[x + 2] = sixth(2 * (byte_of(a, 6) + byte_of(a, 7) + byte_of(b, 0)));
        greys[x + 3] = sixth(2 * (byte_of(b, 1) + byte_of(b, 2) + byte_of(b, 3)));
        greys[x + 4] = sixth(2 * (byte_of(b, 4) + byte_of(b, 5) + byte_of(b, 6)));
        greys[x + 5] = sixth(2 * (byte_of(b, 7) + byte_of(c, 0) + byte_of(c, 1)));
        greys[x + 6] = sixth(2 * (byte_of(c, 2) + byte_of(c, 3) + byte_of(c, 4)));
        greys[x + 7] = sixth(2 * (byte_of(c, 5) + byte_of(c, 6) + byte_of(c, 7)));
    }
}

// A true-colour row of 640 pixels: each output pixel the sum of a pixel
// pair's six channels. Every 24 bytes give four outputs: the bytes summed in
// neighbouring pairs, four pairs to a word in 16-bit lanes, then three pair
// sums an output.
void wide_true_color_greys(const std::uint8_t* row, GreyRow& greys) {
    constexpr std::uint64_t low_bytes = 0x00FF00FF00FF00FFu;
    const auto pair_sums = [](std::uint64_t w) { return (w & low_bytes) + ((w >> 8) & low_bytes); };
    for (std::size_t x = 0; x < grey_row_pixels; x += 4, row += 24) {
        const std::uint64_t a = pair_sums(load_le64(row)), b = pair_sums(load_le64(row + 8)),
                            c = pair_sums(load_le64(row + 16));
        greys[x] = sixth(lane_of(a, 0) + lane_of(a, 1) + lane_of(a, 2));
        greys[x + 1] = sixth(lane_of(a, 3) + lane_of(b, 0) + lane_of(b, 1));
        greys[x + 2] = sixth(lane_of(b, 2) + lane_of(b, 3) + lane_of(c, 0));
        greys[x + 3] = sixth(lane_of(c, 1) + lane_of(c, 2) + lane_of(c, 3));
    }
}

// The greys of the 320 output pixels into greys, with the row's depth and
// width settled once for the row instead of for every pixel.
void row_greys(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette, GreyRow& greys) {
    const bool wide = is_wide_row(row_size);
    if (is_true_color_row(row_size)) {
        if (wide) wide_true_color_greys(row, greys);
        else narrow_true_color_greys(row, greys);
        return;
    }
    // The channel sum of each table entry, looked up once a pixel.
    std::array<std::uint16_t, 256> sums{};
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::uint8_t* bgr = palette.data() + bmp_color_entry_size * i;
        sums[i] = static_cast<std::uint16_t>(bgr[0] + bgr[1] + bgr[2]);
    }
    const std::size_t right = wide ? 1 : 0, step = wide ? 2 : 1;
    for (std::size_t x = 0; x < grey_row_pixels; ++x, row += step)
        greys[x] = sixth(unsigned{sums[row[0]]} + sums[row[right]]);
}

template <typename GreyOf>
void fill_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette, GreyRows& rows,
              GreyOf value_of) {
    GreyRow& target = which == RowOfLine::first ? rows.first : rows.second;
    row_greys(row, row_size, palette, target);
    for (std::size_t i = 0; i < grey_row_pixels; ++i) target[i] = value_of(target[i]);
    if (which == RowOfLine::first) {
        rows.merged = target;
    } else {
        for (std::size_t i = 0; i < grey_row_pixels; ++i)
            rows.merged[i] = static_cast<std::uint8_t>((rows.merged[i] + target[i]) >> 1);
    }
}

}  // namespace

std::uint8_t grey_of_pixel(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette, int x) {
    const int left = is_wide_row(row_size) ? 2 * x : x;
    const int right = is_wide_row(row_size) ? 2 * x + 1 : x;
    const unsigned sum = channel_sum(row, row_size, palette, left) + channel_sum(row, row_size, palette, right);
    return static_cast<std::uint8_t>(sum / 6);
}

void grey_values_of_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette,
                        GreyRows& rows) {
    fill_row(row_size, which, row, palette, rows, [](std::uint8_t grey) { return grey; });
}

void grey_levels_of_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette,
                        GreyRows& levels) {
    fill_row(row_size, which, row, palette, levels,
             [](std::uint8_t grey) { return static_cast<std::uint8_t>(grey >> 4); });
}

void pack_level_row(const GreyRow& levels, std::uint8_t* line) {
    for (std::size_t j = 0; j < grey_row_pixels / 2; ++j)
        line[j] = static_cast<std::uint8_t>((levels[2 * j] << 4) | (levels[2 * j + 1] & 0x0F));
}

}  // namespace tavelin
