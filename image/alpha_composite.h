// Laying a picture with alpha over a solid background colour, in linear light
// (a half-transparent white over black shows the light of half white, not the
// sample half-way between).
#pragma once

#include "core/fit_settings.h"
#include "image/rgb_picture.h"
#include "image/rgba_picture.h"

namespace tavelin {

[[nodiscard]] RgbPicture lay_over_background(const RgbaPicture& picture, Rgb8 background);

}  // namespace tavelin
