// The picture-quality figures of an output against its source: mean CIEDE2000
// after a Gaussian blur of sigma 1 pixel applied to both pictures in linear
// light (the eye merging fine dither), plain mean CIEDE2000, and the SSIM of
// the luminance (7 x 7 windows), and the counters of faults seen up close. A
// 640-wide output of a 320-wide source is seen at 320 width, each pixel pair
// averaged in linear light; a 320-wide output of a 640-wide source is seen at
// 640 width, each pixel doubled.
#pragma once

#include <optional>

#include "read/rgb_picture.h"
#include "quality/picture_faults.h"

namespace tavelin {

struct QualityFigures {
    double blurred_de2000 = 0;
    double plain_de2000 = 0;
    double luma_ssim = 0;
    FaultFigures faults;
};

// Nothing when the pictures' sizes cannot be compared.
[[nodiscard]] std::optional<QualityFigures> measure_quality(const RgbPicture& source, const RgbPicture& output);

}  // namespace tavelin
