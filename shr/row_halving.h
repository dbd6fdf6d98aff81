// Halving 640-pixel rows to 320 pixels in place: of each horizontal pair of
// pixels the left one survives.
#pragma once

#include <cstdint>

namespace tavelin {

// A 320-byte row of 4-bit pixels becomes 160 bytes: output pixel k is input pixel 2k.
void halve_nibble_row(std::uint8_t* row);

// A 640-byte row of 8-bit pixels becomes 320 bytes: output byte i is input byte 2i.
void halve_byte_row(std::uint8_t* row);

}  // namespace tavelin
