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
// table: one lookup a pixel instead of a division.
constexpr auto grey_of_sum = [] {
    std::array<std::uint8_t, 6 * 255 + 1> t{};
    for (std::size_t sum = 0; sum < t.size(); ++sum) t[sum] = static_cast<std::uint8_t>(sum / 6);
    return t;
}();

// Calls put(x, grey) for the 320 output pixels, with the row's depth and width
// settled once for the row instead of for every pixel.
template <typename Put>
void for_each_grey(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette, Put put) {
    const bool wide = is_wide_row(row_size);
    if (is_true_color_row(row_size)) {
        const std::size_t right = wide ? 3 : 0, step = wide ? 6 : 3;
        for (int x = 0; x < grey_row_pixels; ++x, row += step) {
            const unsigned sum = static_cast<unsigned>(row[0]) + row[1] + row[2] + row[right] + row[right + 1] +
                                 row[right + 2];
            put(static_cast<std::size_t>(x), grey_of_sum[sum]);
        }
        return;
    }
    const std::size_t right = wide ? 1 : 0, step = wide ? 2 : 1;
    for (int x = 0; x < grey_row_pixels; ++x, row += step) {
        const std::uint8_t* l = palette.data() + bmp_color_entry_size * row[0];
        const std::uint8_t* r = palette.data() + bmp_color_entry_size * row[right];
        const unsigned sum = static_cast<unsigned>(l[0]) + l[1] + l[2] + r[0] + r[1] + r[2];
        put(static_cast<std::size_t>(x), grey_of_sum[sum]);
    }
}

template <typename GreyOf>
void fill_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette,
              GreyRows& rows, GreyOf value_of) {
    GreyRow& target = which == RowOfLine::first ? rows.first : rows.second;
    if (which == RowOfLine::first) {
        for_each_grey(row, row_size, palette, [&](std::size_t i, std::uint8_t grey) {
            const std::uint8_t v = value_of(grey);
            target[i] = v;
            rows.merged[i] = v;
        });
    } else {
        for_each_grey(row, row_size, palette, [&](std::size_t i, std::uint8_t grey) {
            const std::uint8_t v = value_of(grey);
            target[i] = v;
            rows.merged[i] = static_cast<std::uint8_t>((rows.merged[i] + v) >> 1);
        });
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
