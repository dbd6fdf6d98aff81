// JPEG pictures through libjpeg: baseline and progressive, grey, colour and
// CMYK (also the inverted CMYK of Adobe's files). An embedded colour profile is
// converted to sRGB, and the EXIF orientation turns the picture the way it is
// meant to be shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/rgba_picture.h"

namespace tavelin {

[[nodiscard]] DecodedPicture decode_jpeg(const std::uint8_t* data, std::size_t size);

}  // namespace tavelin
