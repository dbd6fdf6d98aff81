#include "convert/optimised/line_dither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "convert/optimised/line_palette_fit.h"

namespace tavelin {

namespace {

struct Tap {
    int dx, dy;
    float weight;
};

// The kernels, for a scan running to the right; dy 0 taps stay in the line.
const std::vector<Tap>& kernel(Dither dither) {
    static const std::vector<Tap> floyd{{1, 0, 7 / 16.f}, {-1, 1, 3 / 16.f}, {0, 1, 5 / 16.f}, {1, 1, 1 / 16.f}};
    static const std::vector<Tap> sierra{{1, 0, 5 / 32.f}, {2, 0, 3 / 32.f}, {-2, 1, 2 / 32.f}, {-1, 1, 4 / 32.f},
                                         {0, 1, 5 / 32.f}, {1, 1, 4 / 32.f}, {2, 1, 2 / 32.f},  {-1, 2, 2 / 32.f},
                                         {0, 2, 3 / 32.f}, {1, 2, 2 / 32.f}};
    static const std::vector<Tap> atkinson{{1, 0, 1 / 8.f}, {2, 0, 1 / 8.f}, {-1, 1, 1 / 8.f},
                                           {0, 1, 1 / 8.f}, {1, 1, 1 / 8.f}, {0, 2, 1 / 8.f}};
    static const std::vector<Tap> none;
    switch (dither) {
    case Dither::fs: return floyd;
    case Dither::sierra: return sierra;
    case Dither::atkinson: return atkinson;
    case Dither::ordered:
    case Dither::none: break;
    }
    return none;
}

// 8 x 8 threshold matrix, values 0-63.
constexpr std::array<std::array<int, 8>, 8> bayer{{{0, 32, 8, 40, 2, 34, 10, 42},
                                                   {48, 16, 56, 24, 50, 18, 58, 26},
                                                   {12, 44, 4, 36, 14, 46, 6, 38},
                                                   {60, 28, 52, 20, 62, 30, 54, 22},
                                                   {3, 35, 11, 43, 1, 33, 9, 41},
                                                   {51, 19, 59, 27, 49, 17, 57, 25},
                                                   {15, 47, 7, 39, 13, 45, 5, 37},
                                                   {63, 31, 55, 23, 61, 29, 53, 21}}};
// Lightness step the ordered dither spreads a pixel over, in Oklab units.
constexpr float ordered_spread = 0.06f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The largest error a pixel hands on, per channel in linear light: where a
// palette cannot reach a colour at all, a larger error only runs on as streaks
// (measured on the benchmark pictures).
constexpr float error_limit = 0.2f;
float limited(float e) { return e < -error_limit ? -error_limit : (e > error_limit ? error_limit : e); }

// How much farther than the nearest entry from a smooth pixel's own colour
// the entries it may take lie, in Oklab (measured on the benchmark's photos:
// 0.05 takes away a quarter of the dots of far colours in smooth areas at no
// cost to the blurred error; 0.02 cost the 3200-colour files 5% of it).
constexpr float smooth_reach = 0.05f;

// The entries (a bit each) of range within smooth_reach of the nearest to own.
std::uint16_t near_entries(const Palette16& palette, EntryRange range, const LinearRgb& own) {
    const Oklab lab = oklab_of_linear(own);
    std::array<float, 16> distance{};
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = range.first; i < range.first + range.count; ++i)
        nearest = std::min(nearest, distance[i] = std::sqrt(oklab_distance2(lab, palette[i].lab)));
    std::uint16_t near = 0;
    for (std::size_t i = range.first; i < range.first + range.count; ++i)
        if (distance[i] <= nearest + smooth_reach) near = static_cast<std::uint16_t>(near | 1u << i);
    return near;
}

std::size_t nearest_entry(const Oklab& want, const Palette16& palette, EntryRange range, const EntryPenalty* penalty,
                          std::uint16_t allowed = 0xFFFF) {
    std::size_t best = range.first;
    float best_distance = std::numeric_limits<float>::max();
    for (std::size_t i = range.first; i < range.first + range.count; ++i) {
        if (!(allowed >> i & 1)) continue;
        const float d = oklab_distance2(want, palette[i].lab) + (penalty ? (*penalty)[i] : 0.0f);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

void add_scaled(LinearRgb& to, const LinearRgb& error, float weight) {
    to.r += error.r * weight;
    to.g += error.g * weight;
    to.b += error.b * weight;
}

}  // namespace

LineDitherer::LineDitherer(Dither dither, std::size_t width, bool mode640) : dither_(dither), mode640_(mode640) {
    for (auto& row : carried_) row.assign(width, {});
    for (auto& row : pending_) row.assign(width, {});
}

void LineDitherer::targets(const LinearRgb* source, std::vector<LinearRgb>& out) const {
    out.resize(carried_[0].size());
    for (std::size_t x = 0; x < out.size(); ++x) {
        const LinearRgb& s = source[x];
        const LinearRgb& e = carried_[0][x];
        out[x] = {clamp01(s.r + e.r), clamp01(s.g + e.g), clamp01(s.b + e.b)};
    }
}

void LineDitherer::dither(std::size_t y, const std::vector<LinearRgb>& targets, const Palette16& palette,
                          std::uint8_t* indices, const std::uint8_t* keep, const int* exact,
                          const EntryPenalty* penalty, const LinearRgb* source, const std::uint8_t* smooth) {
    for (auto& row : pending_) std::fill(row.begin(), row.end(), LinearRgb{});
    std::vector<LinearRgb> ahead(carried_[0].size(), LinearRgb{});
    const std::vector<Tap>& taps = kernel(dither_);
    const bool leftward = (y & 1) != 0;
    const std::size_t width = carried_[0].size();
    for (std::size_t step = 0; step < width; ++step) {
        const std::size_t x = leftward ? width - 1 - step : step;
        if (keep && keep[x]) {
            if (const auto shown = entry_showing(palette, entries_for(mode640_, x), exact[x])) {
                indices[x] = *shown;
                continue;
            }
        }
        LinearRgb want = targets[x];
        add_scaled(want, ahead[x], 1);
        want = {clamp01(want.r), clamp01(want.g), clamp01(want.b)};
        Oklab lab = oklab_of_linear(want);
        if (dither_ == Dither::ordered)
            lab.l += (static_cast<float>(bayer[y & 7][x & 7]) + 0.5f) / 64.f * ordered_spread - ordered_spread / 2;
        const EntryRange range = entries_for(mode640_, x);
        const std::size_t chosen =
            smooth && smooth[x] ? nearest_entry(lab, palette, range, penalty, near_entries(palette, range, source[x]))
                                : nearest_entry(lab, palette, range, penalty);
        indices[x] = static_cast<std::uint8_t>(chosen);
        const LinearRgb& shown = palette[chosen].linear;
        const LinearRgb error{limited(want.r - shown.r), limited(want.g - shown.g), limited(want.b - shown.b)};
        for (const Tap& tap : taps) {
            // A column left of the first wraps round past the last: both are off the line.
            const std::size_t tx = x + static_cast<std::size_t>(leftward ? -tap.dx : tap.dx);
            if (tx >= width) continue;
            auto& row = tap.dy == 0 ? ahead : pending_[tap.dy - 1];
            add_scaled(row[tx], error, tap.weight);
        }
    }
}

void LineDitherer::commit() {
    for (int row = 0; row < 2; ++row)
        for (std::size_t x = 0; x < pending_[row].size(); ++x) add_scaled(carried_[row + 1][x], pending_[row][x], 1);
    shift_down();
}

void LineDitherer::stop() { shift_down(); }

void LineDitherer::shift_down() {
    std::swap(carried_[0], carried_[1]);
    std::swap(carried_[1], carried_[2]);
    std::fill(carried_[2].begin(), carried_[2].end(), LinearRgb{});
}

}  // namespace tavelin
