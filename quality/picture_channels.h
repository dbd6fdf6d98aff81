// A picture as doubles 0-1, three channels a pixel, as the quality figures
// read it, and the ways an output is brought to its source's width: a 640-wide
// output of a 320-wide source seen at 320 width (pixel pairs averaged in
// linear light), a 320-wide output of a 640-wide source at 640 (pixels doubled).
#pragma once

#include <cstddef>
#include <vector>

#include "read/rgb_picture.h"

namespace tavelin {

struct Channels {
    int width = 0, height = 0;
    std::vector<double> v;
    double& at(int x, int y, int c) {
        return v[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
                 static_cast<std::size_t>(c)];
    }
    [[nodiscard]] double at(int x, int y, int c) const {
        return v[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
                 static_cast<std::size_t>(c)];
    }
};

[[nodiscard]] Channels channels_of(const RgbPicture& p);

// The output at the source's width when it is twice or half of it; as it is otherwise.
[[nodiscard]] Channels at_source_width(const Channels& output, int source_width);

}  // namespace tavelin
