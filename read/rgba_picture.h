// A picture as a reader decodes it: 8-bit sRGB with alpha (255 opaque), top
// row first. Laying it over the background colour gives the RgbPicture that
// fitting takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "read/decoded_picture.h"

namespace tavelin {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel: red, green, blue, alpha

    RgbaPicture() = default;
    RgbaPicture(int w, int h)
        : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    [[nodiscard]] std::size_t pixels() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    [[nodiscard]] std::uint8_t* at(int x, int y) {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// What a reader gives back: the picture, or why it could not be read (a
// reason from the message catalogue, ready to follow "NAME cannot be read: ").
using DecodedPicture = Decoded<RgbaPicture>;

[[nodiscard]] inline DecodedPicture decode_failure(std::string reason) { return {RgbaPicture{}, std::move(reason)}; }

}  // namespace tavelin
