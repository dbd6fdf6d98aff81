#include "color/linear_light.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelin {

namespace {

double decode_srgb(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

std::array<float, 256> make_linear_table() {
    std::array<float, 256> table{};
    for (int s = 0; s < 256; ++s) table[static_cast<std::size_t>(s)] = static_cast<float>(decode_srgb(s / 255.0));
    return table;
}

// The light half-way (in sRGB) between each sample and the next: a light is
// nearest to the sample whose two thresholds it lies between. This is exactly
// the rounding of the curve, without a power function for every pixel.
std::array<float, 255> make_threshold_table() {
    std::array<float, 255> table{};
    for (int s = 0; s < 255; ++s) table[static_cast<std::size_t>(s)] = static_cast<float>(decode_srgb((s + 0.5) / 255.0));
    return table;
}

const std::array<float, 256> linear_table = make_linear_table();
const std::array<float, 255> threshold_table = make_threshold_table();

}  // namespace

float srgb_to_linear(std::uint8_t sample) { return linear_table[sample]; }

std::uint8_t linear_to_srgb(float light) {
    if (!(light > 0.0f)) return 0;  // also catches NaN
    if (light >= 1.0f) return 255;
    const auto above = std::upper_bound(threshold_table.begin(), threshold_table.end(), light);
    return static_cast<std::uint8_t>(above - threshold_table.begin());
}

std::uint8_t power_curve_to_srgb(std::uint8_t sample, double file_gamma) {
    const double light = std::pow(sample / 255.0, 1.0 / file_gamma);
    return linear_to_srgb(static_cast<float>(light));
}

}  // namespace tavelin
