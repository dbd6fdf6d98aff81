#include "quality/picture_channels.h"

#include "color/color_space.h"

namespace tavelin {

Channels channels_of(const RgbPicture& p) {
    Channels c{p.width, p.height, std::vector<double>(p.rgb.size())};
    for (std::size_t i = 0; i < p.rgb.size(); ++i) c.v[i] = p.rgb[i] / 255.0;
    return c;
}

Channels at_source_width(const Channels& output, int source_width) {
    if (output.width == 2 * source_width) {
        Channels c{source_width, output.height, std::vector<double>(output.v.size() / 2)};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k)
                    c.at(x, y, k) = linear_to_srgb(
                        0.5 * (srgb_to_linear(output.at(2 * x, y, k)) + srgb_to_linear(output.at(2 * x + 1, y, k))));
        return c;
    }
    if (2 * output.width == source_width) {
        Channels c{source_width, output.height, std::vector<double>(output.v.size() * 2)};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k) c.at(x, y, k) = output.at(x / 2, y, k);
        return c;
    }
    return output;
}

}  // namespace tavelin
