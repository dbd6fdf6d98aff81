#include "convert/optimised/shown_color.h"

#include <cmath>
#include <vector>

namespace tavelin {

namespace {

std::vector<ShownColor> make_shown_colors() {
    std::vector<ShownColor> table(4096);
    for (Rgb12 word = 0; word < 4096; ++word) {
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(((word >> 8) & 15) * 17),
                                     static_cast<std::uint8_t>(((word >> 4) & 15) * 17),
                                     static_cast<std::uint8_t>((word & 15) * 17)};
        ShownColor& c = table[word];
        c.word = word;
        c.linear = linear_of_srgb8(rgb);
        c.lab = oklab_of_linear(c.linear);
    }
    return table;
}

int nearest_level(float linear) {
    const long level = std::lround(linear_to_srgb(linear) * 15.0);
    return static_cast<int>(level);
}

}  // namespace

const ShownColor& shown_color(Rgb12 word) {
    static const std::vector<ShownColor> table = make_shown_colors();
    return table[word & 0xFFF];
}

Rgb12 nearest_rgb12(const LinearRgb& c) {
    return static_cast<Rgb12>((nearest_level(c.r) << 8) | (nearest_level(c.g) << 4) | nearest_level(c.b));
}

int exact_rgb12(const std::uint8_t* rgb) {
    if (rgb[0] % 17 != 0 || rgb[1] % 17 != 0 || rgb[2] % 17 != 0) return -1;
    return ((rgb[0] / 17) << 8) | ((rgb[1] / 17) << 4) | (rgb[2] / 17);
}

}  // namespace tavelin
