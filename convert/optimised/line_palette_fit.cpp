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
void serving(const std::vector<Oklab>& centres, std::size_t k, const std::vector<WeightedColor>& samples,
             const std::vector<bool>& gone, std::vector<double>& served, std::vector<double>& loss) {
    served.assign(k, 0.0);
    loss.assign(k, 0.0);
    for (const auto& s : samples) {
        float first = std::numeric_limits<float>::max(), second = first;
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < k; ++i) {
            if (gone[i]) continue;
            const float d = oklab_distance2(s.lab, centres[i]);
            if (d < first) {
                second = first;
                first = d;
                nearest = i;
            } else if (d < second) {
                second = d;
            }
        }
        served[nearest] += s.weight;
        if (second != std::numeric_limits<float>::max()) loss[nearest] += s.weight * (second - first);
    }
}

// The hardware colour to mix with shown so that a fine mix of the two shows
// want. Its mirror through want gives want exactly (nearness 0), but when
// want lies near the middle of its cell of hardware colours the mirror is the
// cell's far corner, and each of its pixels is seen as a dot of another
// colour; so with a nearness, of the hardware colours a level or less from
// shown toward want in each channel, the one taken is that whose mixes with shown come
// nearest want, its distance from want counted in by the nearness for the
// share of it the mix needs. A near-neutral colour keeps its mirror: its near
// partners would be tints, seen at once among greys.
Rgb12 partner_of(const Oklab& want, const ShownColor& shown, float nearness) {
    const LinearRgb w = linear_of_oklab(want);
    auto across = [](float wv, float sv) {
        const float v = 2 * wv - sv;
        return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
    };
    const Rgb12 mirror =
        nearest_rgb12({across(w.r, shown.linear.r), across(w.g, shown.linear.g), across(w.b, shown.linear.b)});
    constexpr float neutral = 0.01f;  // chroma in Oklab
    if (nearness <= 0 || want.a * want.a + want.b * want.b < neutral * neutral) return mirror;
    // A partner steps each channel only toward want (a grey's partners stay grey).
    const auto toward = [](int step, float residual) { return step == 0 || (step > 0) == (residual > 0); };
    const Rgb12 s = shown.word;
    Rgb12 best = mirror;
    float best_cost = std::numeric_limits<float>::max();
    for (int dr = -1; dr <= 1; ++dr)
        for (int dg = -1; dg <= 1; ++dg)
            for (int db = -1; db <= 1; ++db) {
                const int r = ((s >> 8) & 15) + dr, g = ((s >> 4) & 15) + dg, b = (s & 15) + db;
                if ((dr == 0 && dg == 0 && db == 0) || r < 0 || r > 15 || g < 0 || g > 15 || b < 0 || b > 15) continue;
                if (!toward(dr, w.r - shown.linear.r) || !toward(dg, w.g - shown.linear.g) ||
                    !toward(db, w.b - shown.linear.b))
                    continue;
                const ShownColor& p = shown_color(static_cast<Rgb12>((r << 8) | (g << 4) | b));
                // The point of the segment from shown to p nearest want.
                const float sx = shown.lab.l, sy = shown.lab.a, sz = shown.lab.b;
                const float ux = p.lab.l - sx, uy = p.lab.a - sy, uz = p.lab.b - sz;
                const float length2 = ux * ux + uy * uy + uz * uz;
                const float t =
                    std::min(1.0f, ((want.l - sx) * ux + (want.a - sy) * uy + (want.b - sz) * uz) / length2);
                if (t <= 0) continue;  // mixes with shown lead away from want
                const Oklab mix{sx + t * ux, sy + t * uy, sz + t * uz};
                const float cost = oklab_distance2(mix, want) + nearness * t * oklab_distance2(p.lab, want);
                if (cost < best_cost) {
                    best_cost = cost;
                    best = p.word;
                }
            }
    return best;
}

}  // namespace

void add_dither_partners(Palette16& palette, const std::vector<Oklab>& centres,
                         const std::vector<WeightedColor>& samples, int partners, float nearness) {
    constexpr float noticeable = 0.008f * 0.008f;  // in Oklab, about one just-noticeable step
    const std::size_t k = std::min(centres.size(), palette.size());
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<bool> taken(k, false), gone(k, false);
    std::vector<double> served, loss;
    for (int n = 0; n < partners; ++n) {
        serving(centres, k, samples, gone, served, loss);
        std::size_t worst = none;
        double worst_loss = 0;
        for (std::size_t i = 0; i < k; ++i) {
            const float miss = oklab_distance2(centres[i], palette[i].lab);
            if (taken[i] || miss < noticeable) continue;
            if (served[i] * miss > worst_loss) {
                worst_loss = served[i] * miss;
                worst = i;
            }
        }
        if (worst == none) return;
        taken[worst] = true;
        std::size_t least = none;
        for (std::size_t i = 0; i < k; ++i)
            if (!taken[i] && (least == none || loss[i] < loss[least])) least = i;
        if (least == none || loss[least] >= worst_loss) return;
        taken[least] = true;
        gone[least] = true;
        palette[least] = shown_color(partner_of(centres[worst], palette[worst], nearness));
    }
}

void append_samples(const std::vector<LinearRgb>& colors, std::vector<WeightedColor>& samples) {
    for (const auto& c : colors) samples.push_back({oklab_of_linear(c), 1});
}

std::optional<std::vector<Rgb12>> exact_line_colors(const int* exact, std::size_t width, std::size_t capacity) {
    std::vector<Rgb12> colors;
    for (std::size_t x = 0; x < width; ++x) {
        if (exact[x] < 0) return std::nullopt;
        const auto word = static_cast<Rgb12>(exact[x]);
        if (std::find(colors.begin(), colors.end(), word) != colors.end()) continue;
        if (colors.size() == capacity) return std::nullopt;
        colors.push_back(word);
    }
    std::sort(colors.begin(), colors.end());
    return colors;
}

std::vector<Rgb12> kept_colors(const ScreenField& field, const std::vector<std::size_t>& lines) {
    std::vector<std::pair<int, Rgb12>> counts;  // (-count, word)
    for (const std::size_t y : lines) {
        const std::uint8_t* keep = field.keep_line(y);
        const int* exact = field.exact_line(y);
        for (std::size_t x = 0; x < field.width; ++x) {
            if (!keep[x]) continue;
            const auto word = static_cast<Rgb12>(exact[x]);
            auto found = std::find_if(counts.begin(), counts.end(), [word](const auto& c) { return c.second == word; });
            if (found == counts.end()) counts.emplace_back(-1, word);
            else --found->first;
        }
    }
    std::sort(counts.begin(), counts.end());
    const std::size_t least = lines.size() * field.width / 128;
    std::vector<Rgb12> words;
    for (const auto& c : counts)
        if (static_cast<std::size_t>(-c.first) >= least) words.push_back(c.second);
    return words;
}

void pin_kept_colors(Palette16& palette, const std::vector<Rgb12>& kept) {
    std::array<bool, 16> pinned{};
    for (std::size_t n = 0; n < kept.size() && n < pinned_most; ++n) {
        const ShownColor& want = shown_color(kept[n]);
        if (const auto there = entry_showing(palette, {}, want.word)) {
            pinned[*there] = true;
            continue;
        }
        std::size_t nearest = 16;
        for (std::size_t i = 0; i < 16; ++i)
            if (!pinned[i] && (nearest == 16 || oklab_distance2(palette[i].lab, want.lab) <
                                                    oklab_distance2(palette[nearest].lab, want.lab)))
                nearest = i;
        if (nearest == 16) return;
        palette[nearest] = want;
        pinned[nearest] = true;
    }
}

std::optional<std::uint8_t> entry_showing(const Palette16& palette, EntryRange range, int word) {
    for (std::size_t i = range.first; i < range.first + range.count; ++i)
        if (palette[i].word == word) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

}  // namespace tavelin
