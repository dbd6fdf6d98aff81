#include "convert/optimised/column_colors_640.h"

#include <algorithm>
#include <limits>

#include "convert/optimised/line_palette_fit.h"

namespace tavelin {

namespace {

// Rounds of the columns' fit; the last ones fit hardware colours, so that
// each column makes up for its partner's rounding.
constexpr int fit_rounds = 30;
constexpr int hardware_rounds = 10;
// A mix's penalty per squared Oklab distance between its two colours
// (measured on the benchmark photos: 0.05 takes a fifth off the mean distance
// within a pair for 0.5% of the blurred figure; 0.1 costs more, 0.3 a fifth).
constexpr float stripe_weight = 0.05f;
// Kept colours put into every column (each takes one of the column's four).
constexpr std::size_t kept_most = 2;

LinearRgb mix(const LinearRgb& p, const LinearRgb& q) {
    return {0.5f * (p.r + q.r), 0.5f * (p.g + q.g), 0.5f * (p.b + q.b)};
}

float clamped(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

LinearRgb hardware(const LinearRgb& c) { return shown_color(nearest_rgb12(c)).linear; }

// The centres in a chain from the darkest, each followed by the nearest one left.
std::vector<Oklab> chained(std::vector<Oklab> centres) {
    std::vector<Oklab> chain;
    std::size_t at = 0;
    for (std::size_t i = 1; i < centres.size(); ++i)
        if (centres[i].l < centres[at].l) at = i;
    while (!centres.empty()) {
        chain.push_back(centres[at]);
        const Oklab last = centres[at];
        centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(at));
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < centres.size(); ++i)
            if (oklab_distance2(centres[i], last) < best) {
                best = oklab_distance2(centres[i], last);
                at = i;
            }
    }
    return chain;
}

// Each of the first kept colours goes into every column, in place of the
// column's colour nearest to it that holds no kept colour yet.
void pin_kept(ColumnColors& colors, const std::vector<Rgb12>& kept) {
    for (auto& column : colors.column) {
        std::array<bool, 4> pinned{};
        for (std::size_t n = 0; n < kept.size() && n < kept_most; ++n) {
            const ShownColor& want = shown_color(kept[n]);
            std::size_t nearest = 4;
            float best = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const float d = oklab_distance2(oklab_of_linear(column[i]), want.lab);
                if (!pinned[i] && (nearest == 4 || d < best)) {
                    best = d;
                    nearest = i;
                }
            }
            column[nearest] = want.linear;
            pinned[nearest] = true;
        }
    }
}

bool same_word(const LinearRgb& p, const LinearRgb& q) { return nearest_rgb12(p) == nearest_rgb12(q); }

// A colour a column holds twice gives way to one its partner holds and it
// does not: a flat colour between two hardware colours then has both in each
// column, and its pairs mix them in every proportion rather than one.
void share_colours(ColumnColors& colors) {
    for (std::size_t c = 0; c < 2; ++c) {
        auto& own = colors.column[c];
        const auto& partner = colors.column[1 - c];
        for (std::size_t i = 1; i < 4; ++i) {
            if (std::none_of(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(i),
                             [&](const LinearRgb& o) { return same_word(o, own[i]); }))
                continue;
            const auto missing = std::find_if(partner.begin(), partner.end(), [&](const LinearRgb& p) {
                return std::none_of(own.begin(), own.end(), [&](const LinearRgb& o) { return same_word(o, p); });
            });
            if (missing != partner.end()) own[i] = *missing;
        }
    }
}

// Every sample's best mix of the even pairs, the stripe's penalty counted.
void choose_mixes(const ColumnColors& colors, const std::vector<WeightedColor>& samples,
                  std::vector<std::size_t>& choice) {
    const Palette16 mixes = pair_mixes(colors, 0);
    const EntryPenalty penalties = stripe_penalties(colors, 0);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        float best = std::numeric_limits<float>::max();
        for (std::size_t m = 0; m < 16; ++m) {
            const float d = oklab_distance2(samples[k].lab, mixes[m].lab) + penalties[m];
            if (d < best) {
                best = d;
                choice[k] = m;
            }
        }
    }
}

// Column second (0 or 1) of the even pairs moves, colour by colour, to the
// mean of what the samples choosing it ask of it: twice the sample less the
// partner's colour.
void refit_column(ColumnColors& colors, std::size_t second, const std::vector<LinearRgb>& linear,
                  const std::vector<std::size_t>& choice, bool to_hardware) {
    std::array<std::array<double, 4>, 4> sums{};
    for (std::size_t k = 0; k < linear.size(); ++k) {
        const std::size_t m = choice[k];
        const std::size_t own = second ? m % 4 : m / 4;
        const std::size_t other = second ? m / 4 : m % 4;
        const LinearRgb& partner = colors.column[1 - second][other];
        auto& s = sums[own];
        s[0] += 2 * linear[k].r - partner.r;
        s[1] += 2 * linear[k].g - partner.g;
        s[2] += 2 * linear[k].b - partner.b;
        s[3] += 1;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& s = sums[i];
        if (s[3] == 0) continue;
        LinearRgb& moved = colors.column[second][i];
        moved = {clamped(static_cast<float>(s[0] / s[3])), clamped(static_cast<float>(s[1] / s[3])),
                 clamped(static_cast<float>(s[2] / s[3]))};
        if (to_hardware) moved = hardware(moved);
    }
}

}  // namespace

ColumnColors fit_column_colors(const std::vector<WeightedColor>& samples, const std::vector<LinearRgb>& linear,
                               const std::vector<Rgb12>& kept) {
    std::vector<Oklab> chain = chained(fit_centres(samples, 8, {}, fit_iterations));
    while (chain.size() < 8) chain.push_back(chain.empty() ? Oklab{} : chain.back());
    ColumnColors colors;
    for (std::size_t n = 0; n < 8; ++n) colors.column[n % 2][n / 2] = linear_of_oklab(chain[n]);
    std::vector<std::size_t> choice(samples.size());
    for (int round = 0; round < fit_rounds; ++round) {
        choose_mixes(colors, samples, choice);
        for (std::size_t second = 0; second < 2; ++second)
            refit_column(colors, second, linear, choice, round >= fit_rounds - hardware_rounds);
    }
    for (auto& column : colors.column)
        for (auto& c : column) c = hardware(c);
    share_colours(colors);
    colors.column[2] = colors.column[0];
    colors.column[3] = colors.column[1];
    pin_kept(colors, kept);
    return colors;
}

Palette16 palette_of_columns(const ColumnColors& colors) {
    Palette16 real{};
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t i = 0; i < 4; ++i)
            real[entries_for(true, c).first + i] = shown_color(nearest_rgb12(colors.column[c][i]));
    return real;
}

Palette16 pair_mixes(const ColumnColors& colors, std::size_t odd) {
    const auto& first = colors.column[2 * odd];
    const auto& second = colors.column[2 * odd + 1];
    Palette16 mixes{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) {
            ShownColor& m = mixes[i * 4 + j];
            m.linear = mix(first[i], second[j]);
            m.lab = oklab_of_linear(m.linear);
            const Rgb12 a = nearest_rgb12(first[i]);
            m.word = a == nearest_rgb12(second[j]) ? a : Rgb12{0xFFFF};  // 0xFFFF: no hardware colour's word
        }
    return mixes;
}

EntryPenalty stripe_penalties(const ColumnColors& colors, std::size_t odd) {
    const auto& first = colors.column[2 * odd];
    const auto& second = colors.column[2 * odd + 1];
    EntryPenalty penalty{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            penalty[i * 4 + j] = stripe_weight * oklab_distance2(oklab_of_linear(first[i]), oklab_of_linear(second[j]));
    return penalty;
}

}  // namespace tavelin
