/*
 * Blends bytes in place, either a second row into the first or neighbouring pixels within one row,
 * through one shared mean.
 */
#include "convert/color3200/pair_merge.h"

namespace tavelin {

namespace {

std::uint8_t average_up(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a + b + 1) >> 1); }

}  // namespace

void merge_scanline_pair(std::uint8_t* row, const std::uint8_t* second, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) row[i] = average_up(second[i], row[i]);
}

void merge_pixel_pairs(std::uint8_t* row, std::size_t length) {
    constexpr std::size_t pixel = 3;
    // A last pixel without a partner stays as it is: length 9 merges bytes 0-5 only.
    for (std::size_t left = 0; left + 2 * pixel <= length; left += 2 * pixel) {
        for (std::size_t c = 0; c < pixel; ++c) {
            const std::uint8_t mean = average_up(row[left + c], row[left + pixel + c]);
            row[left + c] = mean;
            row[left + pixel + c] = mean;
        }
    }
}

}  // namespace tavelin
