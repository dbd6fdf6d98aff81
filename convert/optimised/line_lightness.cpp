#include "convert/optimised/line_lightness.h"

#include <algorithm>
#include <cmath>

#include "convert/optimised/pixel_window.h"

namespace tavelin {

namespace {
// A line's smoothed error against the mean of the lines either side of it.
constexpr float stripe_taps[3] = {-0.5f, 1.0f, -0.5f};
}  // namespace

LineLightness::LineLightness(std::size_t width, std::size_t height, const std::vector<float>& shown_minus_source,
                             const std::vector<float>& brightness, float strength, float column_share)
    : width_(width), height_(height), column_share_(column_share) {
    float total = 0;
    for (int i = -reach; i <= reach; ++i)
        total += taps_[static_cast<std::size_t>(i + reach)] = std::exp(-0.5f * static_cast<float>(i * i) / 9.0f);
    for (float& t : taps_) t /= total;
    const std::size_t count = shown_minus_source.size();
    weight_.resize(count);
    // Lightness goes about as the cube root of luminance: a step dY weighs
    // (1 / (3 Y^(2/3)))^2, held finite in the blacks. The first and last
    // line and column have no stripe of their own.
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t k = at(x, y);
            const float lum = std::max(brightness[k], 0.002f);
            const float step = 1.0f / (3.0f * fast_cbrt(lum * lum));
            weight_[k] = strength * step * step;
        }
    along_.assign(count, 0.0f);
    down_.assign(count, 0.0f);
    curvature_.assign(count, 0.0f);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const float e = shown_minus_source[at(x, y)];
            if (e != 0.0f) change(x, y, e);
            float c = 0;
            each_tap(x, y, true, [&](std::size_t k, float t) { c += t * t * weight_[k]; });
            each_tap(x, y, false, [&](std::size_t k, float t) { c += column_share_ * t * t * weight_[k]; });
            curvature_[at(x, y)] = c;
        }
}

template <typename Visit>
void LineLightness::each_tap(std::size_t x, std::size_t y, bool along, Visit visit) const {
    // along: the stripe of lines; pixel (x, y) reaches the smoothed error of
    // line y at x + i, which lines y - 1, y, y + 1 compare.
    const std::size_t n = along ? width_ : height_, m = along ? height_ : width_;
    const std::size_t p = along ? x : y, q = along ? y : x;
    const Window reached = window_around(p, reach, n);
    for (std::size_t j = 0; j < 3; ++j) {  // line q + j - 1
        // The first and the last line (and those past them) have no stripe of their own.
        if (q + j < 2 || q + j + 1 > m) continue;
        const std::size_t line = q + j - 1;
        for (std::size_t s = reached.first; s <= reached.last; ++s) {
            const std::size_t k = along ? at(s, line) : at(line, s);
            visit(k, stripe_taps[j] * taps_[s + reach - p]);
        }
    }
}

float LineLightness::slope(std::size_t x, std::size_t y) const {
    float s = 0;
    each_tap(x, y, true, [&](std::size_t k, float t) { s += t * weight_[k] * along_[k]; });
    each_tap(x, y, false, [&](std::size_t k, float t) { s += column_share_ * t * weight_[k] * down_[k]; });
    return s;
}

void LineLightness::change(std::size_t x, std::size_t y, float dy) {
    each_tap(x, y, true, [&](std::size_t k, float t) { along_[k] += t * dy; });
    each_tap(x, y, false, [&](std::size_t k, float t) { down_[k] += t * dy; });
}

LineLightness::Together LineLightness::together(const std::vector<std::size_t>& pixels) {
    if (spread_along_.empty()) {
        spread_along_.assign(weight_.size(), 0.0f);
        spread_down_.assign(weight_.size(), 0.0f);
    }
    touched_.clear();
    for (const std::size_t p : pixels) {
        const std::size_t x = p % width_, y = p / width_;
        each_tap(x, y, true, [&](std::size_t k, float t) {
            if (spread_along_[k] == 0.0f && spread_down_[k] == 0.0f) touched_.push_back(k);
            spread_along_[k] += t;
        });
        each_tap(x, y, false, [&](std::size_t k, float t) {
            if (spread_along_[k] == 0.0f && spread_down_[k] == 0.0f) touched_.push_back(k);
            spread_down_[k] += t;
        });
    }
    Together sum;
    for (const std::size_t k : touched_) {
        const float a = spread_along_[k], d = spread_down_[k];
        sum.first += weight_[k] * (a * along_[k] + column_share_ * d * down_[k]);
        sum.second += weight_[k] * (a * a + column_share_ * d * d);
        spread_along_[k] = spread_down_[k] = 0.0f;
    }
    return sum;
}

double LineLightness::total() const {
    double sum = 0;
    for (std::size_t k = 0; k < weight_.size(); ++k)
        sum += static_cast<double>(weight_[k]) * (along_[k] * along_[k] + column_share_ * down_[k] * down_[k]);
    return sum;
}

}  // namespace tavelin
