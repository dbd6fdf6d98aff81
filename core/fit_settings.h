// How a picture of any size is fitted to a screen: the screen size, what is
// done with a picture of another shape, and the colour laid under bars and
// transparent pixels.
#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

enum class FitMode {
    contain,  // the whole picture, centred, with bars of the background colour
    cover,    // the screen filled, the middle of the picture kept, the rest cut
    stretch,  // the picture squeezed to the screen whatever its shape
};

using Rgb8 = std::array<std::uint8_t, 3>;  // red, green, blue

struct FitSettings {
    int width = 320;  // one of the four screen sizes
    int height = 200;
    FitMode mode = FitMode::contain;
    Rgb8 background{0, 0, 0};

    bool operator==(const FitSettings&) const = default;
};

}  // namespace tavelin
