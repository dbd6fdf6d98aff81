// Averaging of the two source lines, or the two pixels, that one line or one
// pixel of a 3200-colour picture stands for. Halves round up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavelin {

// Every byte of row becomes the average of itself and the same byte of second.
void merge_scanline_pair(std::uint8_t* row, const std::uint8_t* second, std::size_t length);

// Each pair of 24-bit pixels (2k, 2k + 1) takes the average of the pair in
// both pixels, channel by channel.
void merge_pixel_pairs(std::uint8_t* row, std::size_t length);

}  // namespace tavelin
