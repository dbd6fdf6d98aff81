// What a decoder of a picture file gives: the picture, or the reason it could
// not be read as a pattern of core/messages.h that takes the file's name.
#pragma once

#include <optional>
#include <string_view>

#include "read/rgb_picture.h"

namespace tavelin {

struct PictureDecode {
    std::optional<RgbPicture> picture;
    std::string_view problem;  // empty when picture holds one

    [[nodiscard]] static PictureDecode refused(std::string_view pattern) { return {std::nullopt, pattern}; }
};

}  // namespace tavelin
