// A 24-bit BMP of screen size read whole into a picture in memory, for the
// conversions that work on an RgbPicture.
#pragma once

#include <optional>
#include <string>

#include "image/rgb_picture.h"

namespace tavelin {

enum class BmpPictureError { cannot_read, not_24_bit, not_screen_size };

struct BmpPictureRead {
    RgbPicture picture;
    std::optional<BmpPictureError> error;
};

// Reads an uncompressed 24-bit BMP of 320 x 200, 320 x 400, 640 x 200 or 640 x 400.
[[nodiscard]] BmpPictureRead read_bmp_picture(const std::string& path);

}  // namespace tavelin
