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

// Where the search starts for lights in each of 4096 equal steps: the sample
// of the step's lowest light. A step spans at most a sample or so, so the
// search from there takes one or two comparisons.
constexpr int light_steps = 4096;

std::array<std::uint8_t, light_steps> make_start_table() {
    std::array<std::uint8_t, light_steps> table{};
    for (int step = 0; step < light_steps; ++step) {
        const float light = static_cast<float>(step) / light_steps;
        const auto above = std::upper_bound(threshold_table.begin(), threshold_table.end(), light);
        table[static_cast<std::size_t>(step)] = static_cast<std::uint8_t>(above - threshold_table.begin());
    }
    return table;
}

const std::array<std::uint8_t, light_steps> start_table = make_start_table();

}  // namespace

float srgb_to_linear(std::uint8_t sample) { return linear_table[sample]; }

std::uint8_t linear_to_srgb(float light) {
    if (!(light > 0.0f)) return 0;  // also catches NaN
    if (light >= 1.0f) return 255;
    std::size_t sample = start_table[static_cast<std::size_t>(light * light_steps)];
    while (sample < threshold_table.size() && light >= threshold_table[sample]) ++sample;
    return static_cast<std::uint8_t>(sample);
}

std::uint8_t power_curve_to_srgb(std::uint8_t sample, double file_gamma) {
    const double light = std::pow(sample / 255.0, 1.0 / file_gamma);
    return linear_to_srgb(static_cast<float>(light));
}

}  // namespace tavelin
