// The picture a converted file shows, decoded through the library's entry
// point as every front end decodes it, for the quality figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "read/rgb_picture.h"

namespace tavelin {

struct ShownOutput {
    std::optional<RgbPicture> picture;
    std::string message;  // the library's line naming the file, when it cannot be decoded
};

// name only breaks a tie between kinds and names the file in the message.
[[nodiscard]] ShownOutput decode_output(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace tavelin
