// Colour spaces the optimised conversions and the quality figures work in:
// 8-bit sRGB, linear light (where light adds up, so error diffusion and blurs
// happen there), Oklab (a perceptual space where straight distances match seen
// differences well, used to fit palettes and choose colours) and CIE L*a*b*
// under D65 with the CIEDE2000 difference (the figure the quality tool reports).
#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

struct LinearRgb {
    float r = 0, g = 0, b = 0;
};

struct Oklab {
    float l = 0, a = 0, b = 0;
};

struct CieLab {
    double l = 0, a = 0, b = 0;
};

// The sRGB transfer curve, both ways, on values 0-1.
[[nodiscard]] double srgb_to_linear(double value);
[[nodiscard]] double linear_to_srgb(double value);  // clamps to 0-1 first

// Linear value of each 8-bit sRGB level (a table: this runs for every pixel).
[[nodiscard]] float linear_of_level(std::uint8_t level);
[[nodiscard]] LinearRgb linear_of_srgb8(const std::uint8_t* rgb);

// Cube root within two parts in a million (the Oklab conversions run for every pixel).
[[nodiscard]] float fast_cbrt(float v);

// Oklab from linear light: cone responses (the first matrix), their cube
// roots, then a mix of those (the second); the only copy of the two matrices.
inline constexpr float oklab_cones_of_linear[3][3] = {{0.4122214708f, 0.5363325363f, 0.0514459929f},
                                                      {0.2119034982f, 0.6806995451f, 0.1073969566f},
                                                      {0.0883024619f, 0.2817188376f, 0.6299787005f}};
inline constexpr float oklab_of_cone_roots[3][3] = {{0.2104542553f, 0.7936177850f, -0.0040720468f},
                                                    {1.9779984951f, -2.4285922050f, 0.4505937099f},
                                                    {0.0259040371f, 0.7827717662f, -0.8086757660f}};
[[nodiscard]] Oklab oklab_of_linear(const LinearRgb& c);
[[nodiscard]] LinearRgb linear_of_oklab(const Oklab& c);
[[nodiscard]] inline float oklab_distance2(const Oklab& x, const Oklab& y) {
    const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

// L*a*b* (D65, 2 degree observer) of sRGB channels given as 0-1.
[[nodiscard]] CieLab lab_of_srgb(double r, double g, double b);

// CIEDE2000 colour difference with the parametric factors 1, 1, 1.
[[nodiscard]] double ciede2000(const CieLab& x, const CieLab& y);

}  // namespace tavelin
