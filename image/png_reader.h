// PNG pictures through libpng: every colour type and depth (grey, palette,
// RGB, with alpha or a transparent colour, 1 to 16 bits), interlaced or not.
// The result is sRGB: an embedded colour profile is converted, an sRGB chunk
// taken as it is, a gamma chunk honoured.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/rgba_picture.h"

namespace tavelin {

[[nodiscard]] DecodedPicture decode_png(const std::uint8_t* data, std::size_t size);

}  // namespace tavelin
