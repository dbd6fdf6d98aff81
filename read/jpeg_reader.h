// JPEG pictures through libjpeg-turbo: grey, YCbCr and CMYK (Adobe's inverted
// CMYK too), baseline or progressive, handed on scanline by scanline as they
// are decoded (row_receiver.h), shrunk in decoding (1/8 to 8/8) as far as the
// receiver allows. The rows are sRGB through an embedded colour profile when
// there is one; the EXIF orientation goes with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/row_receiver.h"
#include "read/rgba_picture.h"
#include "read/whole_picture_rows.h"

namespace tavelin {

[[nodiscard]] std::string read_jpeg(ByteSource& bytes, PictureRows& rows);

// The whole picture, upright (for tests and tools that need every pixel).
[[nodiscard]] inline DecodedPicture decode_jpeg(const std::uint8_t* data, std::size_t size) {
    return decode_whole(read_jpeg, data, size);
}

}  // namespace tavelin
