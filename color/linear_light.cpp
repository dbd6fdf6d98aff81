#include "color/linear_light.h"

#include <array>
#include <cmath>

namespace tavelin {

namespace {

double decode_srgb(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double encode_srgb(double l) { return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055; }

std::array<float, 256> make_linear_table() {
    std::array<float, 256> table{};
    for (int s = 0; s < 256; ++s) table[static_cast<std::size_t>(s)] = static_cast<float>(decode_srgb(s / 255.0));
    return table;
}

const std::array<float, 256> linear_table = make_linear_table();

}  // namespace

float srgb_to_linear(std::uint8_t sample) { return linear_table[sample]; }

std::uint8_t linear_to_srgb(float light) {
    if (!(light > 0.0f)) return 0;  // also catches NaN
    if (light >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(encode_srgb(light) * 255.0));
}

std::uint8_t power_curve_to_srgb(std::uint8_t sample, double file_gamma) {
    const double light = std::pow(sample / 255.0, 1.0 / file_gamma);
    return linear_to_srgb(static_cast<float>(light));
}

}  // namespace tavelin
