#include "read/alpha_composite.h"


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
                px[c] = over_background(in[c], alpha, background[c]);
            }
        }
    }
    return out;
}

}  // namespace tavelin
