#include "convert/grey/grey_rows.h"

#include <array>

namespace tavelin {

namespace {

constexpr bool is_true_color_row(std::size_t row_size) { return row_size == 1920 || row_size == 960; }
constexpr bool is_wide_row(std::size_t row_size) { return row_size == 1920 || row_size == 640; }

// Sum of blue, green and red of source pixel p.
unsigned channel_sum(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette, int p) {
    const auto index = static_cast<std::size_t>(p);
    const std::uint8_t* bgr = is_true_color_row(row_size) ? row + 3 * index
                                                          : palette.data() + bmp_color_entry_size * row[index];
    return static_cast<unsigned>(bgr[0]) + bgr[1] + bgr[2];
}

// The grey of two pixels from the sum of their six channels, sum / 6, as a
// multiply and a shift: exact for every sum of six channels, and a loop of
// them vectorises where a table lookup a pixel would not.
constexpr std::uint32_t sixth_multiplier = 10923;  // 65536 / 6, rounded up
constexpr unsigned sixth_shift = 16;
constexpr std::uint8_t sixth(unsigned sum) { return static_cast<std::uint8_t>((sum * sixth_multiplier) >> sixth_shift); }
static_assert([] {
    for (unsigned sum = 0; sum <= 6 * 255; ++sum)
        if (sixth(sum) != sum / 6) return false;
    return true;
}());

// The greys of the 320 output pixels into greys, with the row's depth and
// width settled once for the row instead of for every pixel.
void row_greys(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette, GreyRow& greys) {
    const bool wide = is_wide_row(row_size);
    if (is_true_color_row(row_size)) {
        if (wide) {
            for (std::size_t x = 0; x < grey_row_pixels; ++x, row += 6)
                greys[x] = sixth(unsigned{row[0]} + row[1] + row[2] + row[3] + row[4] + row[5]);
        } else {
            // One pixel counted twice: sum / 6 of twice its channels.
            for (std::size_t x = 0; x < grey_row_pixels; ++x, row += 3)
                greys[x] = sixth(2 * (unsigned{row[0]} + row[1] + row[2]));
        }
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
void fill_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette,
              GreyRows& rows, GreyOf value_of) {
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

void grey_values_of_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row,
                        const ColorTable& palette, GreyRows& rows) {
    fill_row(row_size, which, row, palette, rows, [](std::uint8_t grey) { return grey; });
}

void grey_levels_of_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row,
                        const ColorTable& palette, GreyRows& levels) {
    fill_row(row_size, which, row, palette, levels,
             [](std::uint8_t grey) { return static_cast<std::uint8_t>(grey >> 4); });
}

void pack_level_row(const GreyRow& levels, std::uint8_t* line) {
    for (std::size_t j = 0; j < grey_row_pixels / 2; ++j)
        line[j] = static_cast<std::uint8_t>((levels[2 * j] << 4) | (levels[2 * j + 1] & 0x0F));
}

}  // namespace tavelin
