#include "convert/optimised/palette_screen.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "convert/optimised/blur_refinement.h"
#include "convert/optimised/line_palette_fit.h"
#include "core/screen_layout.h"

namespace tavelin {

namespace {

constexpr int palette_total = 16;
constexpr int grouping_rounds = 4;
// Rounds of the fit of a 640-mode palette's pair colours, and how far apart the
// two columns' colours start around each family (measured on the benchmark).
constexpr int pair_rounds = 30;
// The last rounds fit hardware colours, so each side makes up for the other's rounding.
constexpr int hardware_rounds = 10;
constexpr float spread = 0.6f;

struct ScreenPlan {
    std::array<Palette16, palette_total> palettes{};
    std::array<Palette16, palette_total> mixes{};  // 640 mode: the 16 pair mixes of each palette
    std::array<int, field_lines> palette_of_line{};
};

// Sorted union of two sorted colour sets.
std::vector<Rgb12> merged(const std::vector<Rgb12>& a, const std::vector<Rgb12>& b) {
    std::vector<Rgb12> out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Lines of at most capacity hardware colours each, packed first-fit into at most 16 sets.
std::optional<ScreenPlan> exact_plan(const ScreenField& field, bool mode640) {
    const int capacity = mode640 ? 4 : 16;
    std::vector<std::vector<Rgb12>> sets;
    ScreenPlan plan;
    for (int y = 0; y < field_lines; ++y) {
        const auto colors = exact_line_colors(field.exact_line(y), field.width, capacity);
        if (!colors) return std::nullopt;
        std::size_t s = 0;
        while (s < sets.size() && static_cast<int>(merged(sets[s], *colors).size()) > capacity) ++s;
        if (s == sets.size()) {
            if (sets.size() == palette_total) return std::nullopt;
            sets.emplace_back();
        }
        sets[s] = merged(sets[s], *colors);
        plan.palette_of_line[static_cast<std::size_t>(y)] = static_cast<int>(s);
    }
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (int e = 0; e < 16; ++e) {
            const auto& set = sets[s];
            const std::size_t slot = mode640 ? static_cast<std::size_t>(e % 4) : static_cast<std::size_t>(e);
            plan.palettes[s][static_cast<std::size_t>(e)] = shown_color(slot < set.size() ? set[slot] : set[0]);
        }
    return plan;
}

// Oklab samples of each line (every other pixel of a 640-wide line).
std::vector<std::vector<WeightedColor>> line_samples(const ScreenField& field) {
    const int stride = field.width / 320;
    std::vector<std::vector<WeightedColor>> lines(field_lines);
    for (int y = 0; y < field_lines; ++y)
        for (int x = 0; x < field.width; x += stride) lines[static_cast<std::size_t>(y)].push_back({oklab_of_linear(field.line(y)[x]), 1});
    return lines;
}

double line_cost(const std::vector<WeightedColor>& samples, const std::vector<Oklab>& centres) {
    double cost = 0;
    for (const auto& s : samples) {
        float best = std::numeric_limits<float>::max();
        for (const auto& c : centres) best = std::min(best, oklab_distance2(s.lab, c));
        cost += best;
    }
    return cost;
}

// Mixes of a 640-mode palette seen at 320 width: a 320-wide pixel is a pair
// of columns, the first showing one of four colours a, the second one of four
// colours b, the pair their mean in linear light. Columns 0 and 2 hold the same
// a, columns 1 and 3 the same b, so every pixel has the same 16 mixes.
struct PairColors {
    std::array<LinearRgb, 4> a{}, b{};
};

LinearRgb mix(const LinearRgb& p, const LinearRgb& q) { return {0.5f * (p.r + q.r), 0.5f * (p.g + q.g), 0.5f * (p.b + q.b)}; }

// A mix of two columns of one hardware colour shows that colour; any other
// mix has a word no hardware colour has.
constexpr Rgb12 no_word = 0xFFFF;

Palette16 mixes_of(const PairColors& pair) {
    Palette16 mixes{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) {
            ShownColor& m = mixes[i * 4 + j];
            m.linear = mix(pair.a[i], pair.b[j]);
            m.lab = oklab_of_linear(m.linear);
            const Rgb12 a = nearest_rgb12(pair.a[i]);
            m.word = a == nearest_rgb12(pair.b[j]) ? a : no_word;
        }
    return mixes;
}

// Both columns of a pixel pair get each of the first kept colours (at most
// two, of four families), in place of the family whose mix is nearest to it.
void pin_kept_pairs(PairColors& pair, const std::vector<Rgb12>& kept) {
    constexpr std::size_t most = 2;
    std::array<bool, 4> pinned{};
    for (std::size_t n = 0; n < kept.size() && n < most; ++n) {
        const ShownColor& want = shown_color(kept[n]);
        std::size_t nearest = 4;
        float best = 0;
        for (std::size_t f = 0; f < 4; ++f) {
            const float d = oklab_distance2(oklab_of_linear(mix(pair.a[f], pair.b[f])), want.lab);
            if (!pinned[f] && (nearest == 4 || d < best)) {
                best = d;
                nearest = f;
            }
        }
        pair.a[nearest] = pair.b[nearest] = want.linear;
        pinned[nearest] = true;
    }
}

float clamped(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Fits a and b so the 16 mixes serve the samples: start from four colour
// families, a darker and b lighter than each, then alternate: every sample
// takes its nearest mix, and a and b move to the least-squares fit of those
// choices; in the last rounds both are hardware colours.
PairColors fit_pair_colors(const std::vector<WeightedColor>& samples, const std::vector<LinearRgb>& linear) {
    const std::vector<Oklab> families = fit_centres(samples, 4, {}, fit_iterations);
    PairColors pair;
    for (std::size_t f = 0; f < 4; ++f) {
        const LinearRgb c = linear_of_oklab(families[f]);
        pair.a[f] = {clamped(c.r * (1 - spread)), clamped(c.g * (1 - spread)), clamped(c.b * (1 - spread))};
        pair.b[f] = {clamped(c.r * (1 + spread)), clamped(c.g * (1 + spread)), clamped(c.b * (1 + spread))};
    }
    std::vector<int> choice(samples.size());
    for (int round = 0; round < pair_rounds; ++round) {
        const Palette16 mixes = mixes_of(pair);
        std::vector<Oklab> labs;
        for (const auto& m : mixes) labs.push_back(m.lab);
        for (std::size_t k = 0; k < samples.size(); ++k) choice[k] = nearest_centre(samples[k].lab, labs.data(), 0, 16);
        for (int side = 0; side < 2; ++side) {
            std::array<double, 16> sums{};
            for (std::size_t k = 0; k < samples.size(); ++k) {
                const auto i = static_cast<std::size_t>(choice[k] / 4), j = static_cast<std::size_t>(choice[k] % 4);
                const LinearRgb& other = side == 0 ? pair.b[j] : pair.a[i];
                double* s = &sums[(side == 0 ? i : j) * 4];
                s[0] += 2 * linear[k].r - other.r;
                s[1] += 2 * linear[k].g - other.g;
                s[2] += 2 * linear[k].b - other.b;
                s[3] += 1;
            }
            auto& moved = side == 0 ? pair.a : pair.b;
            for (std::size_t i = 0; i < 4; ++i)
                if (sums[i * 4 + 3] > 0) {
                    moved[i] = {clamped(static_cast<float>(sums[i * 4] / sums[i * 4 + 3])),
                                clamped(static_cast<float>(sums[i * 4 + 1] / sums[i * 4 + 3])),
                                clamped(static_cast<float>(sums[i * 4 + 2] / sums[i * 4 + 3]))};
                    if (round >= pair_rounds - hardware_rounds) moved[i] = shown_color(nearest_rgb12(moved[i])).linear;
                }
        }
    }
    for (auto& c : pair.a) c = shown_color(nearest_rgb12(c)).linear;
    for (auto& c : pair.b) c = shown_color(nearest_rgb12(c)).linear;
    return pair;
}

// The real palette of pair colours: a in entries 0-3 and 8-11 (columns 2
// and 0), b in 4-7 and 12-15 (columns 3 and 1).
Palette16 palette_of_pair(const PairColors& pair) {
    Palette16 real{};
    for (std::size_t i = 0; i < 4; ++i) {
        real[i] = real[8 + i] = shown_color(nearest_rgb12(pair.a[i]));
        real[4 + i] = real[12 + i] = shown_color(nearest_rgb12(pair.b[i]));
    }
    return real;
}

std::vector<int> lines_of(const std::array<int, field_lines>& group, int p) {
    std::vector<int> lines;
    for (int y = 0; y < field_lines; ++y)
        if (group[static_cast<std::size_t>(y)] == p) lines.push_back(y);
    return lines;
}

// Lines grouped by the palettes that serve them best, and the palettes fitted to their lines.
ScreenPlan fitted_plan(const ScreenField& field, bool mode640) {
    const auto samples = line_samples(field);
    std::array<int, field_lines> group{};
    for (int y = 0; y < field_lines; ++y) group[static_cast<std::size_t>(y)] = y * palette_total / field_lines;
    std::array<std::vector<Oklab>, palette_total> centres;
    for (int round = 0; round <= grouping_rounds; ++round) {
        // In 640 mode the grouping is all the centres are for: the last fit is the pairs'.
        for (int p = 0; p < palette_total && !(mode640 && round == grouping_rounds); ++p) {
            std::vector<WeightedColor> pooled;
            for (int y = 0; y < field_lines; ++y)
                if (group[static_cast<std::size_t>(y)] == p) pooled.insert(pooled.end(), samples[static_cast<std::size_t>(y)].begin(), samples[static_cast<std::size_t>(y)].end());
            if (!pooled.empty()) centres[static_cast<std::size_t>(p)] = fit_centres(pooled, 16, centres[static_cast<std::size_t>(p)], fit_iterations);
        }
        if (round == grouping_rounds) break;
        std::array<double, field_lines> cost{};
        std::array<int, palette_total> members{};
        for (int y = 0; y < field_lines; ++y) {
            double best = std::numeric_limits<double>::max();
            for (int p = 0; p < palette_total; ++p) {
                if (centres[static_cast<std::size_t>(p)].empty()) continue;
                const double c = line_cost(samples[static_cast<std::size_t>(y)], centres[static_cast<std::size_t>(p)]);
                if (c < best) {
                    best = c;
                    group[static_cast<std::size_t>(y)] = p;
                }
            }
            cost[static_cast<std::size_t>(y)] = best;
            ++members[static_cast<std::size_t>(group[static_cast<std::size_t>(y)])];
        }
        // A palette no line chose takes over the worst-served line.
        for (int p = 0; p < palette_total; ++p) {
            if (members[static_cast<std::size_t>(p)] > 0) continue;
            const auto worst = std::max_element(cost.begin(), cost.end()) - cost.begin();
            if (members[static_cast<std::size_t>(group[static_cast<std::size_t>(worst)])] <= 1) break;
            --members[static_cast<std::size_t>(group[static_cast<std::size_t>(worst)])];
            group[static_cast<std::size_t>(worst)] = p;
            members[static_cast<std::size_t>(p)] = 1;
            cost[static_cast<std::size_t>(worst)] = 0;
            centres[static_cast<std::size_t>(p)].clear();
        }
    }
    ScreenPlan plan;
    for (int p = 0; p < palette_total; ++p) {
        std::vector<WeightedColor> pooled;
        for (int y = 0; y < field_lines; ++y)
            if (group[static_cast<std::size_t>(y)] == p) pooled.insert(pooled.end(), samples[static_cast<std::size_t>(y)].begin(), samples[static_cast<std::size_t>(y)].end());
        if (pooled.empty()) continue;
        if (!mode640) {
            Palette16& palette = plan.palettes[static_cast<std::size_t>(p)];
            palette = palette_of_centres(centres[static_cast<std::size_t>(p)]);
            add_dither_partners(palette, centres[static_cast<std::size_t>(p)], pooled, dither_partners);
            pin_kept_colors(palette, kept_colors(field, lines_of(group, p)));
            continue;
        }
        std::vector<LinearRgb> linear;
        for (const auto& sample : pooled) linear.push_back(linear_of_oklab(sample.lab));
        PairColors pair = fit_pair_colors(pooled, linear);
        pin_kept_pairs(pair, kept_colors(field, lines_of(group, p)));
        plan.palettes[static_cast<std::size_t>(p)] = palette_of_pair(pair);
        plan.mixes[static_cast<std::size_t>(p)] = mixes_of(pair);
    }
    plan.palette_of_line = group;
    return plan;
}

// Entries showing every pixel of line y exactly, when its palette holds all its colours.
bool exact_indices(const ScreenField& field, int y, const Palette16& palette, bool mode640, std::uint8_t* indices) {
    const int* exact = field.exact_line(y);
    for (int x = 0; x < field.width; ++x) {
        const EntryRange range = entries_for(mode640, x);
        const int entry = exact[x] < 0 ? -1 : entry_showing(palette, range.first, range.count, exact[x]);
        if (entry < 0) return false;
        indices[x] = static_cast<std::uint8_t>(entry);
    }
    return true;
}

// Dithers the whole field against the plan into indices (width x 200), then
// refines it for the eye; the lines shown exactly stay as they are.
void dither_field(const ScreenField& field, ScreenPlan& plan, Dither dither, bool mode640,
                  std::vector<std::uint8_t>& indices, std::vector<std::vector<LinearRgb>>* line_targets = nullptr,
                  int entry_passes = 0) {
    LinePalettes lines;
    lines.fixed.assign(field_lines, false);
    lines.mode640 = mode640;
    lines.entry_passes = entry_passes;
    lines.line_lightness = mode640 ? 0.0f : screen_line_lightness_weight;
    LineDitherer ditherer(dither, field.width, mode640);
    std::vector<LinearRgb> targets;
    indices.resize(static_cast<std::size_t>(field.width) * field_lines);
    for (int y = 0; y < field_lines; ++y) {
        const int p = plan.palette_of_line[static_cast<std::size_t>(y)];
        Palette16& palette = plan.palettes[static_cast<std::size_t>(p)];
        std::uint8_t* line = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(field.width);
        lines.of_line.push_back(&palette);
        if (exact_indices(field, y, palette, mode640, line)) {
            ditherer.stop();
            lines.fixed[static_cast<std::size_t>(y)] = true;
            continue;
        }
        ditherer.targets(field.line(y), targets);
        if (line_targets) (*line_targets)[static_cast<std::size_t>(y)] = targets;
        ditherer.dither(y, targets, palette, line, field.keep_line(y), field.exact_line(y));
        ditherer.commit();
    }
    if (line_targets) return;
    if (dither != Dither::none && dither != Dither::ordered) refine_for_blur(field, lines, indices, screen_refinement_passes);
}

std::vector<std::uint8_t> screen_bytes(const ScreenPlan& plan, const std::vector<std::uint8_t>& indices, int width,
                                       bool mode640) {
    std::vector<std::uint8_t> file(screen_file_bytes, 0);
    for (int y = 0; y < field_lines; ++y) {
        const std::uint8_t* line = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint8_t* bytes = file.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_line_bytes);
        if (mode640) {
            for (int x = 0; x < width; ++x)
                bytes[x / 4] |= static_cast<std::uint8_t>((line[x] - entries_for(true, x).first) << (6 - 2 * (x & 3)));
        } else {
            for (int x = 0; x < width; x += 2) bytes[x / 2] = static_cast<std::uint8_t>((line[x] << 4) | line[x + 1]);
        }
        file[scb_offset + static_cast<std::size_t>(y)] =
            static_cast<std::uint8_t>((mode640 ? scb_640_mode : 0) | plan.palette_of_line[static_cast<std::size_t>(y)]);
    }
    for (std::size_t p = 0; p < palette_total; ++p)
        for (std::size_t c = 0; c < 16; ++c) {
            const Rgb12 w = plan.palettes[p][c].word;
            put_color_word(file.data() + palettes_offset + p * palette_bytes + 2 * c, (w >> 8) & 15, (w >> 4) & 15,
                           w & 15);
        }
    return file;
}

// The 640-mode screen of a 320-wide field, dithered at 320 width among each
// palette's 16 pair mixes.
std::vector<std::uint8_t> convert_pairs_640(const ScreenField& field, Dither dither) {
    const ScreenPlan plan = fitted_plan(field, true);
    ScreenPlan mixed = plan;
    mixed.palettes = plan.mixes;
    std::vector<std::uint8_t> choices, indices(static_cast<std::size_t>(640) * field_lines);
    dither_field(field, mixed, dither, false, choices);
    for (std::size_t k = 0; k < choices.size(); ++k) {
        const bool second_pair = (k % 320) % 2 == 1;
        indices[2 * k] = static_cast<std::uint8_t>((second_pair ? 0 : 8) + choices[k] / 4);
        indices[2 * k + 1] = static_cast<std::uint8_t>((second_pair ? 4 : 12) + choices[k] % 4);
    }
    return screen_bytes(plan, indices, 640, true);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> exact_screen(const ScreenField& field, bool mode640) {
    auto plan = exact_plan(field, mode640);
    if (!plan) return std::nullopt;
    std::vector<std::uint8_t> indices;
    dither_field(field, *plan, Dither::none, mode640, indices);
    return screen_bytes(*plan, indices, field.width, mode640);
}

std::vector<std::uint8_t> convert_field_palettes(const ScreenField& field, Dither dither, bool mode640) {
    if (mode640 && field.width == 320) return convert_pairs_640(field, dither);
    if (auto exact = exact_screen(field, mode640)) return std::move(*exact);
    std::vector<std::uint8_t> indices;
    ScreenPlan plan = fitted_plan(field, mode640);
    dither_field(field, plan, dither, mode640, indices, nullptr, mode640 ? 0 : screen_entry_passes);
    return screen_bytes(plan, indices, field.width, mode640);
}

}  // namespace tavelin
