#include "color/linear_light.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelin {

namespace {

double decode_srgb(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// The light of each sample, the light half-way (in sRGB) between each sample
// and the next, and where the search for a light starts. They are built the
// first time a picture needs them, not when the program starts: most runs
// convert a BMP and never do.
constexpr int light_steps = 4096;

struct LightTables {
    std::array<float, 256> linear{};
    // A light is nearest to the sample whose two thresholds it lies between.
    // This is exactly the rounding of the curve, without a power function for
    // every pixel.
    std::array<float, 255> threshold{};
    // For each of light_steps equal steps, the sample of the step's lowest
    // light. A step spans at most a sample or so, so the search from there
    // takes one or two comparisons.
    std::array<std::uint8_t, light_steps> start{};
};

LightTables make_light_tables() {
    LightTables t;
    for (int s = 0; s < 256; ++s) t.linear[static_cast<std::size_t>(s)] = static_cast<float>(decode_srgb(s / 255.0));
    for (int s = 0; s < 255; ++s)
        t.threshold[static_cast<std::size_t>(s)] = static_cast<float>(decode_srgb((s + 0.5) / 255.0));
    for (int step = 0; step < light_steps; ++step) {
        const float light = static_cast<float>(step) / light_steps;
        const auto above = std::upper_bound(t.threshold.begin(), t.threshold.end(), light);
        t.start[static_cast<std::size_t>(step)] = static_cast<std::uint8_t>(above - t.threshold.begin());
    }
    return t;
}

const LightTables& light_tables() {
    static const LightTables tables = make_light_tables();
    return tables;
}

}  // namespace

float srgb_to_linear(std::uint8_t sample) { return light_tables().linear[sample]; }

std::uint8_t linear_to_srgb(float light) {
    if (!(light > 0.0f)) return 0;  // also catches NaN
    if (light >= 1.0f) return 255;
    const LightTables& t = light_tables();
    std::size_t sample = t.start[static_cast<std::size_t>(light * light_steps)];
    while (sample < t.threshold.size() && light >= t.threshold[sample]) ++sample;
    return static_cast<std::uint8_t>(sample);
}

std::uint8_t power_curve_to_srgb(std::uint8_t sample, double file_gamma) {
    const double light = std::pow(sample / 255.0, 1.0 / file_gamma);
    return linear_to_srgb(static_cast<float>(light));
}

}  // namespace tavelin
