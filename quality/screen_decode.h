// Screen files decoded as the hardware shows them (each 4-bit level as level x 17):
// a 32768-byte Super Hi-Res screen (320 or 640 mode by each line's control byte,
// with colour fill) or a 38400-byte 3200-colour file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/rgb_picture.h"

namespace tavelin {

// 320 x 200, or 640 x 200 when any line is in 640 mode (320-mode lines then
// show each pixel twice); nothing when the size is neither kind of file.
[[nodiscard]] std::optional<RgbPicture> decode_screen_file(const std::vector<std::uint8_t>& bytes);

}  // namespace tavelin
