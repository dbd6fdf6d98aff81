#include "convert/optimised/palette_screen.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "convert/optimised/blur_refinement.h"
#include "convert/optimised/column_colors_640.h"
#include "convert/optimised/line_palette_fit.h"
#include "core/screen_layout.h"

namespace tavelin {

namespace {

constexpr std::size_t palette_total = 16;
constexpr int grouping_rounds = 4;
// Colours a line's palette is judged by when the lines are grouped: a 640-mode
// pixel pair mixes eight (measured: grouping by 16 cost a 640-wide photo a
// tenth of its blurred figure).
constexpr std::size_t grouping_colours = 16;
constexpr std::size_t grouping_colours_640 = 8;
// Passes of the refinement for the eye after which 640-mode palette entries
// are refitted (of screen_refinement_passes; measured: each pass to five
// lowered the blurred figure, the pairs' from 1.78 at one to 1.60 at five).
constexpr int entry_passes_640 = 5;
// A 320-wide picture in 640 mode, refined at 640 width, takes one pass more,
// each but the last followed by the refit (measured over the benchmark's
// eleven pictures: 1.750 to 1.738 blurred; a pass costs about 40 ms a
// picture, and the 0.5 s a picture leaves room for one).
constexpr int pairs_refinement_passes = screen_refinement_passes + 1;
constexpr int pairs_entry_passes = pairs_refinement_passes - 1;
// 640 mode's ordered and unrefined dithers keep their pixels, but the
// palette entries are refitted to them for the eye: the columns were fitted
// as close pairs, and only the refit lets them make up for one another. Two
// passes give nearly all of it, eight 0.004 more. Seen at 320 width, the even
// pairs' entries and the odd pairs' move together (measured over the
// benchmark's eleven pictures, ordered: 3.454 to 3.032 blurred, column streak
// 0.68 to 0.69; refitted apart 2.804 but the pairs alternate in lightness,
// column streak 1.18; none: 3.643 to 3.260, streak 0.44 to 0.45, apart 2.993
// and 1.00). A 640-wide picture's columns are its own detail: refitted apart,
// the rocket ordered 3.22 to 2.90, none 3.44 to 3.19.
constexpr int entry_only_passes_640 = 3;

struct ScreenPlan {
    std::array<Palette16, palette_total> palettes{};
    // 640 mode seen at 320 width: each palette's 16 mixes of a pixel pair (the
    // same for even and odd pairs until the refinement sets the columns
    // apart), and what choosing each costs for its stripe.
    std::array<Palette16, palette_total> mixes{};
    std::array<EntryPenalty, palette_total> penalties{};
    bool by_pairs = false;  // the palettes are the mixes, refined later at 640 width
    std::array<std::size_t, field_lines> palette_of_line{};
};

// Sorted union of two sorted colour sets.
std::vector<Rgb12> merged(const std::vector<Rgb12>& a, const std::vector<Rgb12>& b) {
    std::vector<Rgb12> out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Lines of at most capacity hardware colours each, packed first-fit into at most 16 sets.
std::optional<ScreenPlan> exact_plan(const ScreenField& field, bool mode640) {
    const std::size_t capacity = mode640 ? 4 : 16;
    std::vector<std::vector<Rgb12>> sets;
    ScreenPlan plan;
    for (std::size_t y = 0; y < field_lines; ++y) {
        const auto colors = exact_line_colors(field.exact_line(y), field.width, capacity);
        if (!colors) return std::nullopt;
        std::size_t s = 0;
        while (s < sets.size() && merged(sets[s], *colors).size() > capacity) ++s;
        if (s == sets.size()) {
            if (sets.size() == palette_total) return std::nullopt;
            sets.emplace_back();
        }
        sets[s] = merged(sets[s], *colors);
        plan.palette_of_line[y] = s;
    }
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t e = 0; e < 16; ++e) {
            const auto& set = sets[s];
            const std::size_t slot = mode640 ? e % 4 : e;
            plan.palettes[s][e] = shown_color(slot < set.size() ? set[slot] : set[0]);
        }
    return plan;
}

// Oklab samples of each line, every pixel (measured: a 640-wide photo's
// palettes fitted to every other pixel had 5% more blurred error).
std::vector<std::vector<WeightedColor>> line_samples(const ScreenField& field) {
    std::vector<std::vector<WeightedColor>> lines(field_lines);
    for (std::size_t y = 0; y < field_lines; ++y)
        for (std::size_t x = 0; x < field.width; ++x) lines[y].push_back({oklab_of_linear(field.line(y)[x]), 1});
    return lines;
}

// The samples of the lines of group p.
std::vector<WeightedColor> pooled_samples(const std::vector<std::vector<WeightedColor>>& samples,
                                          const std::array<std::size_t, field_lines>& group, std::size_t p) {
    std::vector<WeightedColor> pooled;
    for (std::size_t y = 0; y < field_lines; ++y)
        if (group[y] == p) pooled.insert(pooled.end(), samples[y].begin(), samples[y].end());
    return pooled;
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

std::vector<std::size_t> lines_of(const std::array<std::size_t, field_lines>& group, std::size_t p) {
    std::vector<std::size_t> lines;
    for (std::size_t y = 0; y < field_lines; ++y)
        if (group[y] == p) lines.push_back(y);
    return lines;
}

// Lines grouped by the palettes that serve them best, and the palettes fitted to their lines.
ScreenPlan fitted_plan(const ScreenField& field, bool mode640) {
    const auto samples = line_samples(field);
    std::array<std::size_t, field_lines> group{};
    for (std::size_t y = 0; y < field_lines; ++y) group[y] = y * palette_total / field_lines;
    std::array<std::vector<Oklab>, palette_total> centres;
    for (int round = 0; round <= grouping_rounds; ++round) {
        // In 640 mode the grouping is all the centres are for: the last fit is the columns'.
        for (std::size_t p = 0; p < palette_total && !(mode640 && round == grouping_rounds); ++p) {
            const std::vector<WeightedColor> pooled = pooled_samples(samples, group, p);
            if (!pooled.empty())
                centres[p] =
                    fit_centres(pooled, mode640 ? grouping_colours_640 : grouping_colours, centres[p], fit_iterations);
        }
        if (round == grouping_rounds) break;
        std::array<double, field_lines> cost{};
        std::array<int, palette_total> members{};
        for (std::size_t y = 0; y < field_lines; ++y) {
            double best = std::numeric_limits<double>::max();
            for (std::size_t p = 0; p < palette_total; ++p) {
                if (centres[p].empty()) continue;
                const double c = line_cost(samples[y], centres[p]);
                if (c < best) {
                    best = c;
                    group[y] = p;
                }
            }
            cost[y] = best;
            ++members[group[y]];
        }
        // A palette no line chose takes over the worst-served line.
        for (std::size_t p = 0; p < palette_total; ++p) {
            if (members[p] > 0) continue;
            const auto worst = static_cast<std::size_t>(std::max_element(cost.begin(), cost.end()) - cost.begin());
            if (members[group[worst]] <= 1) break;
            --members[group[worst]];
            group[worst] = p;
            members[p] = 1;
            cost[worst] = 0;
            centres[p].clear();
        }
    }
    ScreenPlan plan;
    for (std::size_t p = 0; p < palette_total; ++p) {
        const std::vector<WeightedColor> pooled = pooled_samples(samples, group, p);
        if (pooled.empty()) continue;
        if (!mode640) {
            Palette16& palette = plan.palettes[p];
            palette = palette_of_centres(centres[p]);
            add_dither_partners(palette, centres[p], pooled, dither_partners);
            pin_kept_colors(palette, kept_colors(field, lines_of(group, p)));
            continue;
        }
        std::vector<LinearRgb> linear;
        for (const auto& sample : pooled) linear.push_back(linear_of_oklab(sample.lab));
        const ColumnColors colors = fit_column_colors(pooled, linear, kept_colors(field, lines_of(group, p)));
        plan.palettes[p] = palette_of_columns(colors);
        plan.mixes[p] = pair_mixes(colors, 0);
        plan.penalties[p] = stripe_penalties(colors, 0);
    }
    plan.palette_of_line = group;
    return plan;
}

// Entries showing every pixel of line y exactly, when its palette holds all its colours.
bool exact_indices(const ScreenField& field, std::size_t y, const Palette16& palette, bool mode640,
                   std::uint8_t* indices) {
    const int* exact = field.exact_line(y);
    for (std::size_t x = 0; x < field.width; ++x) {
        const auto entry = exact[x] < 0 ? std::nullopt : entry_showing(palette, entries_for(mode640, x), exact[x]);
        if (!entry) return false;
        indices[x] = *entry;
    }
    return true;
}

// Dithers the whole field against the plan into indices (width x 200), then
// refines it for the eye (pair mixes are refined later, at 640 width); the
// lines shown exactly stay as they are.
void dither_field(const ScreenField& field, ScreenPlan& plan, Dither dither, bool mode640,
                  std::vector<std::uint8_t>& indices, std::vector<std::vector<LinearRgb>>* line_targets = nullptr,
                  int entry_passes = 0) {
    LinePalettes lines;
    lines.fixed.assign(field_lines, false);
    lines.mode640 = mode640;
    lines.entry_passes = entry_passes;
    lines.line_lightness = mode640 ? 0.0f : screen_line_lightness_weight;
    lines.smooth_reach = screen_smooth_reach;
    lines.smooth_fidelity = mode640 ? 0.0f : screen_smooth_fidelity;
    LineDitherer ditherer(dither, field.width, mode640);
    std::vector<LinearRgb> targets;
    indices.resize(field.width * field_lines);
    for (std::size_t y = 0; y < field_lines; ++y) {
        const std::size_t p = plan.palette_of_line[y];
        Palette16& palette = plan.palettes[p];
        std::uint8_t* line = indices.data() + y * field.width;
        lines.of_line.push_back(&palette);
        if (exact_indices(field, y, palette, mode640, line)) {
            ditherer.stop();
            lines.fixed[y] = true;
            continue;
        }
        ditherer.targets(field.line(y), targets);
        if (line_targets) (*line_targets)[y] = targets;
        ditherer.dither(y, targets, palette, line, field.keep_line(y), field.exact_line(y),
                        plan.by_pairs ? &plan.penalties[p] : nullptr, field.line(y),
                        mode640 ? nullptr : field.smooth_line(y));
        ditherer.commit();
    }
    if (line_targets || plan.by_pairs) return;
    if (dither != Dither::none && dither != Dither::ordered)
        refine_for_blur(field, lines, indices, mode640 ? screen_refinement_passes : palette_screen_refinement_passes);
    else if (mode640)  // (an exact screen's lines are all fixed: it stays as it is)
        refit_entries_for_blur(field, lines, indices, entry_only_passes_640);
}

std::vector<std::uint8_t> screen_bytes(const ScreenPlan& plan, const std::vector<std::uint8_t>& indices,
                                       std::size_t width, bool mode640) {
    std::vector<std::uint8_t> file(screen_file_bytes, 0);
    for (std::size_t y = 0; y < field_lines; ++y) {
        const std::uint8_t* line = indices.data() + y * width;
        std::uint8_t* bytes = file.data() + y * screen_line_bytes;
        if (mode640) {
            for (std::size_t x = 0; x < width; ++x)
                bytes[x / 4] |= static_cast<std::uint8_t>((line[x] - entries_for(true, x).first) << (6 - 2 * (x & 3)));
        } else {
            for (std::size_t x = 0; x < width; x += 2)
                bytes[x / 2] = static_cast<std::uint8_t>((line[x] << 4) | line[x + 1]);
        }
        file[scb_offset + y] = static_cast<std::uint8_t>((mode640 ? scb_640_mode : 0) | plan.palette_of_line[y]);
    }
    for (std::size_t p = 0; p < palette_total; ++p)
        for (std::size_t c = 0; c < 16; ++c) {
            const Rgb12 w = plan.palettes[p][c].word;
            put_color_word(file.data() + palettes_offset + p * palette_bytes + 2 * c, (w >> 8) & 15, (w >> 4) & 15,
                           w & 15);
        }
    return file;
}

}  // namespace

std::vector<std::uint8_t> convert_pairs_640(const ScreenField& seen, const ScreenField& drawn, Dither dither) {
    ScreenPlan plan = fitted_plan(seen, true);
    ScreenPlan mixed = plan;
    mixed.palettes = plan.mixes;
    mixed.by_pairs = true;
    std::vector<std::uint8_t> choices, indices(640 * field_lines);
    dither_field(seen, mixed, dither, false, choices);
    for (std::size_t k = 0; k < choices.size(); ++k) {
        const auto pair = entries_of_mix(choices[k], k % 320 % 2);
        indices[2 * k] = static_cast<std::uint8_t>(pair[0]);
        indices[2 * k + 1] = static_cast<std::uint8_t>(pair[1]);
    }
    // Every line is refined, and every palette refitted: a line the mixes
    // show exactly would hold its palette for the others (measured: a
    // third more blurred error on the flat drawing); its flats stay kept.
    LinePalettes lines;
    lines.fixed.assign(field_lines, false);
    lines.mode640 = true;
    lines.entry_passes = pairs_entry_passes;
    lines.line_lightness = pairs_line_lightness_weight;
    lines.pair_contrast = pair_contrast_weight;
    lines.seen_as_pairs = true;
    for (const std::size_t p : plan.palette_of_line) lines.of_line.push_back(&plan.palettes[p]);
    if (dither != Dither::none && dither != Dither::ordered)
        refine_for_blur(drawn, lines, indices, pairs_refinement_passes);
    else {
        lines.tie_pairs = true;
        refit_entries_for_blur(drawn, lines, indices, entry_only_passes_640);
    }
    return screen_bytes(plan, indices, 640, true);
}

std::optional<std::vector<std::uint8_t>> exact_screen(const ScreenField& field, bool mode640) {
    auto plan = exact_plan(field, mode640);
    if (!plan) return std::nullopt;
    std::vector<std::uint8_t> indices;
    dither_field(field, *plan, Dither::none, mode640, indices);
    return screen_bytes(*plan, indices, field.width, mode640);
}

std::vector<std::uint8_t> convert_field_palettes(const ScreenField& field, Dither dither, bool mode640) {
    if (auto exact = exact_screen(field, mode640)) return std::move(*exact);
    std::vector<std::uint8_t> indices;
    ScreenPlan plan = fitted_plan(field, mode640);
    dither_field(field, plan, dither, mode640, indices, nullptr, mode640 ? entry_passes_640 : screen_entry_passes);
    return screen_bytes(plan, indices, field.width, mode640);
}

}  // namespace tavelin
