#include "image/alpha_composite.h"

#include "color/linear_light.h"

namespace tavelin {

RgbPicture lay_over_background(const RgbaPicture& picture, Rgb8 background) {
    RgbPicture out(picture.width, picture.height);
    for (std::size_t p = 0; p < picture.pixels(); ++p) {
        const std::uint8_t* in = picture.rgba.data() + p * 4;
        std::uint8_t* px = out.rgb.data() + p * 3;
        const std::uint8_t alpha = in[3];
        for (std::size_t c = 0; c < 3; ++c) {
            if (alpha == 255) {
                px[c] = in[c];
            } else if (alpha == 0) {
                px[c] = background[c];
            } else {
                const float a = alpha / 255.0f;
                px[c] = linear_to_srgb(a * srgb_to_linear(in[c]) + (1 - a) * srgb_to_linear(background[c]));
            }
        }
    }
    return out;
}

}  // namespace tavelin
