#include "image/row_halving.h"

namespace tavelin {

// Both loops work upwards from the start, so each output byte is written only
// after the input bytes it comes from have been read.
void halve_nibble_row(std::uint8_t* row) {
    for (int j = 0; j < 160; ++j)
        row[j] = static_cast<std::uint8_t>((row[2 * j] & 0xF0) | (row[2 * j + 1] >> 4));
}

void halve_byte_row(std::uint8_t* row) {
    for (int i = 0; i < 320; ++i) row[i] = row[2 * i];
}

}  // namespace tavelin
