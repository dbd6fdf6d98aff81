// A picture in memory as 8-bit sRGB: what every reader produces, what fitting
// and the optimised conversions take, and what the decoders of screen files give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/stage_picture.h"

namespace tavelin {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel (red, green, blue), top row first

    RgbPicture() = default;
    RgbPicture(int w, int h)
        : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0) {}

    [[nodiscard]] std::uint8_t* at(int x, int y) {
        return rgb.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return rgb.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
    // The pixels seen where they lie, for a reader that needs no copy.
    operator FittedPixels() const { return {width, height, rgb.data()}; }  // NOLINT(google-explicit-constructor)
};

}  // namespace tavelin
