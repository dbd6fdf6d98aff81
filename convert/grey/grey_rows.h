// Turning one input row into 320 greys, one per output pixel. A 640-wide row
// gives the average of each horizontal pixel pair; a 320-wide row its pixels
// as they are. 8-bit pixels take their colour from the colour table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "read/bmp_reader.h"

namespace tavelin {

inline constexpr int grey_row_pixels = 320;
using GreyRow = std::array<std::uint8_t, grey_row_pixels>;

// The greys of the rows of one screen line. A 400-line picture gives two
// source rows per screen line; the merged row is their average.
struct GreyRows {
    GreyRow first{};   // the first (or only) row read for the line
    GreyRow second{};  // the second row read for the line
    GreyRow merged{};
};

// Which row of a screen line is being read.
enum class RowOfLine { first = 0, second = 1 };

// (sum of the six channel values of the two source pixels of output pixel x) / 6.
// The row size tells the depth and width: 1920 and 960 are 24-bit rows,
// 640 and 320 8-bit rows; 1920 and 640 are 640 pixels wide.
[[nodiscard]] std::uint8_t grey_of_pixel(const std::uint8_t* row, std::size_t row_size, const ColorTable& palette,
                                         int x);

// 8-bit greys of one row into rows.first or rows.second; rows.merged gets the
// grey itself for the first row and the rounded-down average for the second.
void grey_values_of_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette,
                        GreyRows& rows);

// The same with 4-bit levels (grey >> 4); the merged level of the second row
// averages the two levels.
void grey_levels_of_row(std::size_t row_size, RowOfLine which, const std::uint8_t* row, const ColorTable& palette,
                        GreyRows& levels);

// Packs 320 levels (0-15) into a 160-byte 320-mode line, left pixel in the high nibble.
void pack_level_row(const GreyRow& levels, std::uint8_t* line);

}  // namespace tavelin
