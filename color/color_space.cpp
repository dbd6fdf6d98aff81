#include "color/color_space.h"

#include <cmath>
#include <cstring>

namespace tavelin {

namespace {

constexpr double pi = 3.14159265358979323846;

double radians(double degrees) { return degrees * pi / 180.0; }

std::array<float, 256> make_level_table() {
    std::array<float, 256> table{};
    for (int level = 0; level < 256; ++level)
        table[static_cast<std::size_t>(level)] = static_cast<float>(srgb_to_linear(level / 255.0));
    return table;
}

// The L*a*b* companding of a white-relative tristimulus value.
double lab_f(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

// Hue angle 0-2 pi of a chroma plane point.
double hue_angle(double b, double a) {
    const double h = std::atan2(b, a);
    return h < 0 ? h + 2 * pi : h;
}

}  // namespace

float fast_cbrt(float v) {
    if (v <= 0) return v == 0 ? 0.0f : -fast_cbrt(-v);
    // A first guess from the exponent bits, then two Newton steps: within two
    // parts in a million, far cheaper than the library's, the same on every machine.
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = bits / 3 + 709921077u;
    float r;
    std::memcpy(&r, &bits, sizeof r);
    for (int step = 0; step < 2; ++step) r = (2.0f * r + v / (r * r)) * (1.0f / 3.0f);
    return r;
}

double srgb_to_linear(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double linear_to_srgb(double value) {
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

float linear_of_level(std::uint8_t level) {
    static const std::array<float, 256> table = make_level_table();
    return table[level];
}

LinearRgb linear_of_srgb8(const std::uint8_t* rgb) {
    return {linear_of_level(rgb[0]), linear_of_level(rgb[1]), linear_of_level(rgb[2])};
}

Oklab oklab_of_linear(const LinearRgb& c) {
    const auto& k = oklab_cones_of_linear;
    const auto& o = oklab_of_cone_roots;
    const float l = fast_cbrt(k[0][0] * c.r + k[0][1] * c.g + k[0][2] * c.b);
    const float m = fast_cbrt(k[1][0] * c.r + k[1][1] * c.g + k[1][2] * c.b);
    const float s = fast_cbrt(k[2][0] * c.r + k[2][1] * c.g + k[2][2] * c.b);
    return {o[0][0] * l + o[0][1] * m + o[0][2] * s, o[1][0] * l + o[1][1] * m + o[1][2] * s,
            o[2][0] * l + o[2][1] * m + o[2][2] * s};
}

LinearRgb linear_of_oklab(const Oklab& c) {
    const float l1 = c.l + 0.3963377774f * c.a + 0.2158037573f * c.b;
    const float m1 = c.l - 0.1055613458f * c.a - 0.0638541728f * c.b;
    const float s1 = c.l - 0.0894841775f * c.a - 1.2914855480f * c.b;
    const float l = l1 * l1 * l1, m = m1 * m1 * m1, s = s1 * s1 * s1;
    return {4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
            -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
            -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s};
}

CieLab lab_of_srgb(double r, double g, double b) {
    const double lr = srgb_to_linear(r), lg = srgb_to_linear(g), lb = srgb_to_linear(b);
    const double x = (0.412453 * lr + 0.357580 * lg + 0.180423 * lb) / 0.95047;
    const double y = 0.212671 * lr + 0.715160 * lg + 0.072169 * lb;
    const double z = (0.019334 * lr + 0.119193 * lg + 0.950227 * lb) / 1.08883;
    const double fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ciede2000(const CieLab& x, const CieLab& y) {
    const double pow25_7 = 6103515625.0;  // 25^7
    const double chroma_mean = 0.5 * (std::hypot(x.a, x.b) + std::hypot(y.a, y.b));
    const double c7 = std::pow(chroma_mean, 7);
    const double stretch = 1.0 + 0.5 * (1.0 - std::sqrt(c7 / (c7 + pow25_7)));
    const double c1 = std::hypot(x.a * stretch, x.b), c2 = std::hypot(y.a * stretch, y.b);
    const double h1 = hue_angle(x.b, x.a * stretch), h2 = hue_angle(y.b, y.a * stretch);

    const double l_mean = 0.5 * (x.l + y.l);
    const double l_off = (l_mean - 50) * (l_mean - 50);
    const double l_term = (y.l - x.l) / (1 + 0.015 * l_off / std::sqrt(20 + l_off));

    const double c_mean = 0.5 * (c1 + c2);
    const double c_term = (c2 - c1) / (1 + 0.045 * c_mean);

    const double product = c1 * c2;
    const double h_diff = h2 - h1;
    double dh = h_diff;
    if (h_diff > pi) dh -= 2 * pi;
    if (h_diff < -pi) dh += 2 * pi;
    if (product == 0) dh = 0;
    double h_mean = h1 + h2;
    if (product != 0 && std::abs(h_diff) > pi) h_mean += h_mean < 2 * pi ? 2 * pi : -2 * pi;
    if (product != 0) h_mean *= 0.5;

    const double t = 1 - 0.17 * std::cos(h_mean - radians(30)) + 0.24 * std::cos(2 * h_mean) +
                     0.32 * std::cos(3 * h_mean + radians(6)) - 0.20 * std::cos(4 * h_mean - radians(63));
    const double h_term = 2 * std::sqrt(product) * std::sin(dh / 2) / (1 + 0.015 * c_mean * t);

    const double cm7 = std::pow(c_mean, 7);
    const double rc = 2 * std::sqrt(cm7 / (cm7 + pow25_7));
    const double angle = radians(30) * std::exp(-std::pow((h_mean - radians(275)) / radians(25), 2));
    const double r_term = -std::sin(2 * angle) * rc * c_term * h_term;
    const double squared = l_term * l_term + c_term * c_term + h_term * h_term + r_term;
    return std::sqrt(squared > 0 ? squared : 0);
}

}  // namespace tavelin
