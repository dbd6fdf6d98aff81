// Laying a picture with alpha over a solid background colour as browsers and
// picture viewers show it: the sRGB samples mixed by alpha (a white of alpha 80
// over black shows as 80, as everyone sees it there, not the 153 that mixing
// the light would give).
#pragma once

#include "core/fit_settings.h"
#include "read/rgb_picture.h"
#include "read/rgba_picture.h"

namespace tavelin {

[[nodiscard]] RgbPicture lay_over_background(const RgbaPicture& picture, Rgb8 background);

// One sample of alpha 1-254 over a background sample.
[[nodiscard]] inline std::uint8_t over_background(std::uint8_t sample, std::uint8_t alpha, std::uint8_t background) {
    return static_cast<std::uint8_t>((sample * alpha + background * (255 - alpha) + 127) / 255);
}

}  // namespace tavelin
