#include "convert/optimised/line_palette_fit.h"

#include <algorithm>
#include <limits>

namespace tavelin {

Palette16 palette_of_centres(const std::vector<Oklab>& centres) {
    Palette16 palette{};
    for (std::size_t i = 0; i < palette.size() && i < centres.size(); ++i)
        palette[i] = shown_color(nearest_rgb12(linear_of_oklab(centres[i])));
    return palette;
}

namespace {

// What each of the k centres serves, and what losing it would cost: its
// samples moved to their next nearest centre that is not gone. A few pixels
// of a colour nothing else is near (a star, a small light) cost much and keep
// their entry; of two centres side by side, losing one costs little, but
// once it is gone the other costs its full share.
void serving(const std::vector<Oklab>& centres, int k, const std::vector<WeightedColor>& samples,
             const std::vector<bool>& gone, std::vector<double>& served, std::vector<double>& loss) {
    served.assign(static_cast<std::size_t>(k), 0.0);
    loss.assign(static_cast<std::size_t>(k), 0.0);
    for (const auto& s : samples) {
        float first = std::numeric_limits<float>::max(), second = first;
        std::size_t nearest = 0;
        for (int i = 0; i < k; ++i) {
            if (gone[static_cast<std::size_t>(i)]) continue;
            const float d = oklab_distance2(s.lab, centres[static_cast<std::size_t>(i)]);
            if (d < first) {
                second = first;
                first = d;
                nearest = static_cast<std::size_t>(i);
            } else if (d < second) {
                second = d;
            }
        }
        served[nearest] += s.weight;
        if (second != std::numeric_limits<float>::max()) loss[nearest] += s.weight * (second - first);
    }
}

}  // namespace

void add_dither_partners(Palette16& palette, const std::vector<Oklab>& centres,
                         const std::vector<WeightedColor>& samples, int partners) {
    constexpr float noticeable = 0.008f * 0.008f;  // in Oklab, about one just-noticeable step
    const int k = static_cast<int>(std::min(centres.size(), palette.size()));
    std::vector<bool> taken(static_cast<std::size_t>(k), false), gone(static_cast<std::size_t>(k), false);
    std::vector<double> served, loss;
    for (int n = 0; n < partners; ++n) {
        serving(centres, k, samples, gone, served, loss);
        int worst = -1;
        double worst_loss = 0;
        for (int i = 0; i < k; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const float miss = oklab_distance2(centres[at], palette[at].lab);
            if (taken[at] || miss < noticeable) continue;
            if (served[at] * miss > worst_loss) {
                worst_loss = served[at] * miss;
                worst = i;
            }
        }
        if (worst < 0) return;
        taken[static_cast<std::size_t>(worst)] = true;
        int least = -1;
        for (int i = 0; i < k; ++i)
            if (!taken[static_cast<std::size_t>(i)] && (least < 0 || loss[static_cast<std::size_t>(i)] < loss[static_cast<std::size_t>(least)]))
                least = i;
        if (least < 0 || loss[static_cast<std::size_t>(least)] >= worst_loss) return;
        taken[static_cast<std::size_t>(least)] = true;
        gone[static_cast<std::size_t>(least)] = true;
        const LinearRgb want = linear_of_oklab(centres[static_cast<std::size_t>(worst)]);
        const LinearRgb& shown = palette[static_cast<std::size_t>(worst)].linear;
        auto across = [](float w, float s) { const float v = 2 * w - s; return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
        palette[static_cast<std::size_t>(least)] =
            shown_color(nearest_rgb12({across(want.r, shown.r), across(want.g, shown.g), across(want.b, shown.b)}));
    }
}

void append_samples(const std::vector<LinearRgb>& colors, std::vector<WeightedColor>& samples) {
    for (const auto& c : colors) samples.push_back({oklab_of_linear(c), 1});
}

std::optional<std::vector<Rgb12>> exact_line_colors(const int* exact, int width, int capacity) {
    std::vector<Rgb12> colors;
    for (int x = 0; x < width; ++x) {
        if (exact[x] < 0) return std::nullopt;
        const auto word = static_cast<Rgb12>(exact[x]);
        if (std::find(colors.begin(), colors.end(), word) != colors.end()) continue;
        if (static_cast<int>(colors.size()) == capacity) return std::nullopt;
        colors.push_back(word);
    }
    std::sort(colors.begin(), colors.end());
    return colors;
}

std::vector<Rgb12> kept_colors(const ScreenField& field, const std::vector<int>& lines) {
    std::vector<std::pair<int, Rgb12>> counts;  // (-count, word)
    for (const int y : lines) {
        const std::uint8_t* keep = field.keep_line(y);
        const int* exact = field.exact_line(y);
        for (int x = 0; x < field.width; ++x) {
            if (!keep[x]) continue;
            const auto word = static_cast<Rgb12>(exact[x]);
            auto found = std::find_if(counts.begin(), counts.end(), [word](const auto& c) { return c.second == word; });
            if (found == counts.end()) counts.emplace_back(-1, word);
            else --found->first;
        }
    }
    std::sort(counts.begin(), counts.end());
    const auto least = static_cast<long>(lines.size()) * field.width / 128;
    std::vector<Rgb12> words;
    for (const auto& c : counts)
        if (-c.first >= least) words.push_back(c.second);
    return words;
}

void pin_kept_colors(Palette16& palette, const std::vector<Rgb12>& kept) {
    std::array<bool, 16> pinned{};
    for (std::size_t n = 0; n < kept.size() && n < pinned_most; ++n) {
        const ShownColor& want = shown_color(kept[n]);
        const int there = entry_showing(palette, 0, 16, want.word);
        if (there >= 0) {
            pinned[static_cast<std::size_t>(there)] = true;
            continue;
        }
        std::size_t nearest = 16;
        for (std::size_t i = 0; i < 16; ++i)
            if (!pinned[i] && (nearest == 16 || oklab_distance2(palette[i].lab, want.lab) < oklab_distance2(palette[nearest].lab, want.lab)))
                nearest = i;
        if (nearest == 16) return;
        palette[nearest] = want;
        pinned[nearest] = true;
    }
}

int entry_showing(const Palette16& palette, int first, int count, int word) {
    for (int i = first; i < first + count; ++i)
        if (palette[static_cast<std::size_t>(i)].word == word) return i;
    return -1;
}

}  // namespace tavelin
