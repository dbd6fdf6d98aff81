#include "quality/picture_faults.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "color/color_space.h"

namespace tavelin {

namespace {

constexpr int flat_half = 2;             // 5 x 5 windows
constexpr double flat_deviation = 1.0;   // of each of L*, a*, b*
constexpr double dot_difference = 15.0;  // plain CIEDE2000
constexpr int shape_colours = 64;
constexpr double streak_sigma = 3.0;

std::size_t index(const Channels& c, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x);
}

std::vector<CieLab> lab_of(const Channels& c) {
    std::vector<CieLab> lab(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            lab[index(c, x, y)] = lab_of_srgb(c.at(x, y, 0), c.at(x, y, 1), c.at(x, y, 2));
    return lab;
}

double lightness_of_luminance(double y) {
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return 116 * f - 16;
}

// Lightness of the picture with its linear luminance smoothed along one axis
// (a Gaussian of sd 3 pixels, weights renormalised at the edges).
std::vector<double> smoothed_lightness(const Channels& c, bool along_x) {
    constexpr int radius = 9;
    std::array<double, 2 * radius + 1> taps{};
    for (int i = -radius; i <= radius; ++i)
        taps[static_cast<std::size_t>(i + radius)] = std::exp(-0.5 * i * i / (streak_sigma * streak_sigma));
    std::vector<double> luminance(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            luminance[index(c, x, y)] = 0.2126 * srgb_to_linear(c.at(x, y, 0)) +
                                        0.7152 * srgb_to_linear(c.at(x, y, 1)) + 0.0722 * srgb_to_linear(c.at(x, y, 2));
    std::vector<double> out(luminance.size());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            double sum = 0, weight = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int sx = along_x ? x + i : x, sy = along_x ? y : y + i;
                if (sx < 0 || sx >= c.width || sy < 0 || sy >= c.height) continue;
                sum += taps[static_cast<std::size_t>(i + radius)] * luminance[index(c, sx, sy)];
                weight += taps[static_cast<std::size_t>(i + radius)];
            }
            out[index(c, x, y)] = lightness_of_luminance(sum / weight);
        }
    return out;
}

// Mean |D[n] - (D[n-1] + D[n+1]) / 2| over lines n (rows, or columns when
// across), D the output's smoothed lightness minus the source's.
double streak(const Channels& source, const Channels& output, bool rows) {
    const std::vector<double> s = smoothed_lightness(source, rows), o = smoothed_lightness(output, rows);
    const auto d = [&](int x, int y) { return o[index(source, x, y)] - s[index(source, x, y)]; };
    double total = 0;
    long count = 0;
    for (int y = rows ? 1 : 0; y < source.height - (rows ? 1 : 0); ++y)
        for (int x = rows ? 0 : 1; x < source.width - (rows ? 0 : 1); ++x) {
            const double around = rows ? d(x, y - 1) + d(x, y + 1) : d(x - 1, y) + d(x + 1, y);
            total += std::fabs(d(x, y) - around / 2);
            ++count;
        }
    return count ? total / static_cast<double>(count) : 0;
}

// Whether the 5 x 5 window around (x, y), cut at the edges, is flat in L*a*b*.
bool flat_at(const Channels& c, const std::vector<CieLab>& lab, int x, int y) {
    double sum[3]{}, square[3]{};
    int n = 0;
    for (int j = y - flat_half; j <= y + flat_half; ++j)
        for (int i = x - flat_half; i <= x + flat_half; ++i) {
            if (i < 0 || i >= c.width || j < 0 || j >= c.height) continue;
            const CieLab& p = lab[index(c, i, j)];
            const double v[3] = {p.l, p.a, p.b};
            for (int k = 0; k < 3; ++k) {
                sum[k] += v[k];
                square[k] += v[k] * v[k];
            }
            ++n;
        }
    for (int k = 0; k < 3; ++k) {
        const double mean = sum[k] / n;
        if (square[k] / n - mean * mean >= flat_deviation * flat_deviation) return false;
    }
    return true;
}

std::uint32_t key_of(const Channels& c, int x, int y) {
    std::uint32_t key = 0;
    for (int k = 0; k < 3; ++k) key = key << 8 | static_cast<std::uint32_t>(std::lround(c.at(x, y, k) * 255));
    return key;
}

// Whether the 5 x 5 window around (x, y), cut at the edges, is all one hardware colour.
bool hardware_flat_at(const Channels& c, int x, int y) {
    const std::uint32_t key = key_of(c, x, y);
    for (int k = 0; k < 3; ++k)
        if (((key >> (8 * k)) & 0xFF) % 17 != 0) return false;
    for (int j = y - flat_half; j <= y + flat_half; ++j)
        for (int i = x - flat_half; i <= x + flat_half; ++i)
            if (i >= 0 && i < c.width && j >= 0 && j < c.height && key_of(c, i, j) != key) return false;
    return true;
}

CieLab lab_of_key(std::uint32_t key) {
    return lab_of_srgb(((key >> 16) & 0xFF) / 255.0, ((key >> 8) & 0xFF) / 255.0, (key & 0xFF) / 255.0);
}

// The share of pixels whose output is nearer another source colour than their own.
std::optional<double> shape_errors(const Channels& source, const Channels& output) {
    std::unordered_map<std::uint32_t, int> colours;
    std::vector<CieLab> labs;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const std::uint32_t key = key_of(source, x, y);
            if (colours.count(key)) continue;
            if (static_cast<int>(labs.size()) == shape_colours) return std::nullopt;
            colours.emplace(key, static_cast<int>(labs.size()));
            labs.push_back(lab_of_key(key));
        }
    // The nearest source colour of every output colour, found once.
    std::unordered_map<std::uint32_t, std::vector<double>> distances;
    long wrong = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const std::uint32_t shown = key_of(output, x, y);
            auto found = distances.find(shown);
            if (found == distances.end()) {
                std::vector<double> d;
                const CieLab lab = lab_of_key(shown);
                for (const CieLab& c : labs) d.push_back(ciede2000(lab, c));
                found = distances.emplace(shown, std::move(d)).first;
            }
            const std::vector<double>& d = found->second;
            const double own = d[static_cast<std::size_t>(colours[key_of(source, x, y)])];
            for (const double other : d)
                if (other < own) {
                    ++wrong;
                    break;
                }
        }
    return static_cast<double>(wrong) / (static_cast<double>(source.width) * source.height);
}

}  // namespace

FaultFigures measure_faults(const Channels& source, const Channels& output) {
    FaultFigures f;
    f.row_streak = streak(source, output, true);
    f.column_streak = streak(source, output, false);
    const std::vector<CieLab> src = lab_of(source), out = lab_of(output);
    long flat = 0, dots = 0, hardware = 0, missed = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const std::size_t at = index(source, x, y);
            if (flat_at(source, src, x, y)) {
                ++flat;
                if (ciede2000(src[at], out[at]) > dot_difference) ++dots;
            }
            if (hardware_flat_at(source, x, y)) {
                ++hardware;
                if (key_of(output, x, y) != key_of(source, x, y)) ++missed;
            }
        }
    f.flat_dots_per_thousand = flat ? 1000.0 * static_cast<double>(dots) / static_cast<double>(flat) : 0;
    if (hardware) f.exact_flats = static_cast<double>(missed) / static_cast<double>(hardware);
    f.shape_errors = shape_errors(source, output);
    return f;
}

}  // namespace tavelin
