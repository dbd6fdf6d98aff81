// GIF pictures through giflib: the first frame only, placed on the logical
// screen; its transparent colour and the screen outside the frame are left
// transparent (alpha 0), so they show the background colour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/rgba_picture.h"

namespace tavelin {

[[nodiscard]] DecodedPicture decode_gif(const std::uint8_t* data, std::size_t size);

}  // namespace tavelin
