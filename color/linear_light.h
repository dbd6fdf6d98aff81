// The sRGB transfer curve: 8-bit sRGB samples to linear light and back.
// Averaging, compositing and resampling are done in linear light, where a mean
// of two samples is the light the eye would get from both.
#pragma once

#include <cstdint>

namespace tavelin {

// Linear light, 0 to 1, of an 8-bit sRGB sample.
[[nodiscard]] float srgb_to_linear(std::uint8_t sample);

// The nearest 8-bit sRGB sample of linear light (clamped to 0..1). For every
// sample s, linear_to_srgb(srgb_to_linear(s)) == s.
[[nodiscard]] std::uint8_t linear_to_srgb(float light);

// The nearest 8-bit sRGB sample of a sample stored with a plain power curve:
// stored = light ^ file_gamma (file_gamma 1/2.2 for most pictures).
[[nodiscard]] std::uint8_t power_curve_to_srgb(std::uint8_t sample, double file_gamma);

}  // namespace tavelin
