#include "convert/optimised/blur_refinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "convert/optimised/line_dither.h"
#include "convert/optimised/line_lightness.h"

namespace tavelin {

namespace {

constexpr std::size_t radius = 2;
constexpr std::size_t taps = 2 * radius + 1;
// How much farther than the nearest entry from a pixel's own colour the
// entries it may take lie, in Oklab (measured on the benchmark pictures:
// 0.08 kept more dots away but cost the 16-palette screens a tenth of their
// blurred figure, 0.15 costs them and the 3200-colour files 3%).
constexpr float plausible_reach = 0.15f;
// The same for the mix of a 640-mode pixel pair seen as one pixel (measured on
// the benchmark's photos: flat-area dots 8.8 to 2.3 per thousand for 5% more
// blurred error; 0.15 kept 6.4, 0.05 kept 0.75 for 19%).
constexpr float plausible_mix_reach = 0.1f;

using Vec = std::array<float, 3>;
// A symmetric 3 x 3 matrix: xx, yy, zz, xy, xz, yz.
using Sym = std::array<float, 6>;

std::array<float, taps> gaussian() {
    std::array<float, taps> g{};
    float total = 0;
    for (std::size_t t = 0; t < taps; ++t) {
        const float i = static_cast<float>(t) - radius;
        total += g[t] = std::exp(-0.5f * i * i);
    }
    for (float& v : g) v /= total;
    return g;
}

Vec times(const Sym& q, const Vec& v) {
    return {q[0] * v[0] + q[3] * v[1] + q[4] * v[2], q[3] * v[0] + q[1] * v[1] + q[5] * v[2],
            q[4] * v[0] + q[5] * v[1] + q[2] * v[2]};
}

// The Oklab metric linearised at a linear colour: Q = A^T A, with A the
// derivative of Oklab there (cube roots of the cone responses, then a mix).
Sym oklab_metric(const LinearRgb& c) {
    const auto& m1 = oklab_cones_of_linear;
    const auto& m2 = oklab_of_cone_roots;
    float slope[3];
    for (int i = 0; i < 3; ++i) {
        const float cone = std::max(m1[i][0] * c.r + m1[i][1] * c.g + m1[i][2] * c.b, 0.002f);
        slope[i] = 1.0f / (3.0f * fast_cbrt(cone * cone));
    }
    float a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            a[r][k] = 0;
            for (int i = 0; i < 3; ++i) a[r][k] += m2[r][i] * slope[i] * m1[i][k];
        }
    auto dot = [&](int p, int q) { return a[0][p] * a[0][q] + a[1][p] * a[1][q] + a[2][p] * a[2][q]; };
    return {dot(0, 0), dot(1, 1), dot(2, 2), dot(0, 1), dot(0, 2), dot(1, 2)};
}

// One pass of the separable blur, across the lines or down the columns, with
// what lies past the edges counted as zero.
template <std::size_t n>
std::vector<std::array<float, n>> blurred_along(const std::vector<std::array<float, n>>& in, std::size_t width,
                                                std::size_t height, bool down, const std::array<float, taps>& g) {
    std::vector<std::array<float, n>> out(in.size());
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            std::array<float, n> sum{};
            for (std::size_t t = 0; t < taps; ++t) {
                // A tap before the first line or column wraps round past the last: one test drops both.
                const std::size_t sx = down ? x : x + t - radius, sy = down ? y + t - radius : y;
                if (sx >= width || sy >= height) continue;
                const auto& v = in[sy * width + sx];
                for (std::size_t c = 0; c < n; ++c) sum[c] += g[t] * v[c];
            }
            out[y * width + x] = sum;
        }
    return out;
}

// Separable blur of n-float records: across the lines, then down the columns.
template <std::size_t n>
std::vector<std::array<float, n>> blurred(const std::vector<std::array<float, n>>& in, std::size_t width,
                                          std::size_t height, const std::array<float, taps>& g) {
    return blurred_along(blurred_along(in, width, height, false, g), width, height, true, g);
}

Vec as_vec(const LinearRgb& c) { return {c.r, c.g, c.b}; }

// The entries (a bit each) a pixel may take: those little farther from its own
// colour than the nearest entry is. The blurred measure hardly tells one dark
// dot among light ones from a fine mix of near colours, nor a glyph pixel
// from its neighbour moved sideways, but the eye sees both at once.
std::uint16_t plausible_entries(const Palette16& palette, EntryRange range, const Oklab& own, float reach) {
    std::array<float, 16> distance{};
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t c = range.first; c < range.first + range.count; ++c) {
        distance[c] = std::sqrt(oklab_distance2(palette[c].lab, own));
        nearest = std::min(nearest, distance[c]);
    }
    std::uint16_t allowed = 0;
    for (std::size_t c = range.first; c < range.first + range.count; ++c)
        if (distance[c] <= nearest + reach) allowed = static_cast<std::uint16_t>(allowed | 1u << c);
    return allowed;
}

// The entries (a bit each) of range whose mix with a partner colour is little
// farther from the pixel's own colour than the nearest such mix.
std::uint16_t plausible_mixes(const Palette16& palette, EntryRange range, const LinearRgb& partner, const Oklab& own) {
    std::array<float, 16> distance{};
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t c = range.first; c < range.first + range.count; ++c) {
        const LinearRgb& v = palette[c].linear;
        const Oklab mixed =
            oklab_of_linear({0.5f * (v.r + partner.r), 0.5f * (v.g + partner.g), 0.5f * (v.b + partner.b)});
        distance[c] = std::sqrt(oklab_distance2(mixed, own));
        nearest = std::min(nearest, distance[c]);
    }
    std::uint16_t allowed = 0;
    for (std::size_t c = range.first; c < range.first + range.count; ++c)
        if (distance[c] <= nearest + plausible_mix_reach) allowed = static_cast<std::uint16_t>(allowed | 1u << c);
    return allowed;
}

// A palette laid out for the cost of every entry at once: its colours and
// their pairwise channel products.
struct PaletteTerms {
    std::array<std::array<float, 16>, 9> t{};  // r, g, b, rr, gg, bb, rg, rb, gb
    explicit PaletteTerms(const Palette16& p) {
        for (std::size_t c = 0; c < 16; ++c) {
            const LinearRgb& v = p[c].linear;
            const float values[9] = {v.r, v.g, v.b, v.r * v.r, v.g * v.g, v.b * v.b, v.r * v.g, v.r * v.b, v.g * v.b};
            for (std::size_t k = 0; k < 9; ++k) t[k][c] = values[k];
        }
    }
};

}  // namespace

namespace {

// The running state of the refinement: the blurred error at every pixel, its
// weighted form, and the metric and curvature that turn changes into costs.
struct Refinement {
    const ScreenField& field;
    const LinePalettes& palettes;
    std::vector<std::uint8_t>& indices;
    std::size_t width, height;
    std::array<float, taps> g;
    std::vector<Vec> error, weighted;
    std::vector<Sym> metric, curvature;
    std::vector<Oklab> source_lab;
    std::optional<LineLightness> lightness;

    Refinement(const ScreenField& f, const LinePalettes& p, std::vector<std::uint8_t>& i)
        : field(f), palettes(p), indices(i), width(f.width), height(field_lines), g(gaussian()) {
        const std::size_t count = width * height;
        std::vector<Vec> source(count), difference(count);
        for (std::size_t k = 0; k < count; ++k) {
            source[k] = as_vec(field.pixels[k]);
            const Vec shown = as_vec((*palettes.of_line[k / width])[indices[k]].linear);
            difference[k] = {shown[0] - source[k][0], shown[1] - source[k][1], shown[2] - source[k][2]};
        }
        source_lab.resize(count);
        for (std::size_t k = 0; k < count; ++k) source_lab[k] = oklab_of_linear(field.pixels[k]);
        const std::vector<Vec> blurred_source = blurred(source, width, height, g);
        error = blurred(difference, width, height, g);  // blurred shown minus blurred source
        metric.resize(count);
        weighted.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            const Vec& b = blurred_source[k];
            metric[k] = oklab_metric({b[0], b[1], b[2]});
            weighted[k] = times(metric[k], error[k]);
        }
        std::array<float, taps> g2{};
        for (std::size_t n = 0; n < g2.size(); ++n) g2[n] = g[n] * g[n];
        curvature = blurred(metric, width, height, g2);
        if (palettes.line_lightness > 0) {
            std::vector<float> shown_minus_source(count), brightness(count);
            for (std::size_t k = 0; k < count; ++k) {
                const Vec& d = difference[k];
                shown_minus_source[k] = luminance_of({d[0], d[1], d[2]});
                const Vec& b = blurred_source[k];
                brightness[k] = luminance_of({b[0], b[1], b[2]});
            }
            lightness.emplace(width, height, shown_minus_source, brightness, palettes.line_lightness,
                              palettes.column_share);
        }
    }

    // Adds d times weight w to the blurred error at k.
    void add_error(std::size_t k, float w, const Vec& d) {
        Vec& e = error[k];
        e = {e[0] + w * d[0], e[1] + w * d[1], e[2] + w * d[2]};
        weighted[k] = times(metric[k], e);
    }

    // Calls visit(k, w) for every pixel k of the blur window around (x, y)
    // that lies in the field, w being its weight in the blur.
    template <typename Visit>
    void each_in_window(std::size_t x, std::size_t y, Visit visit) const {
        // Every tap is walked, those off the field dropped (a line or column
        // before the first wraps round past the last, as in blurred_along):
        // a fixed count the compiler unrolls, 2% of a 3200-colour picture's
        // time against a window cut at the edges.
        for (std::size_t j = 0; j < taps; ++j) {
            const std::size_t sy = y + j - radius;
            if (sy >= height) continue;
            for (std::size_t i = 0; i < taps; ++i) {
                const std::size_t sx = x + i - radius;
                if (sx >= width) continue;
                visit(sy * width + sx, g[j] * g[i]);
            }
        }
    }

    // A kept pixel (a flat of one hardware colour) showing its colour stays so.
    [[nodiscard]] bool shows_kept(std::size_t k, const Palette16& palette) const {
        return field.keep[k] && palette[indices[k]].word == field.exact[k];
    }

    bool pixel_pass();
    void entry_pass();
};

bool Refinement::pixel_pass() {
    std::vector<PaletteTerms> terms;
    for (const Palette16* p : palettes.of_line) terms.emplace_back(*p);
    bool changed = false;
    for (std::size_t y = 0; y < height; ++y) {
        if (palettes.fixed[y]) continue;
        const Palette16& palette = *palettes.of_line[y];
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = y * width + x;
            if (shows_kept(at, palette)) continue;
            Vec slope{};
            each_in_window(x, y, [&](std::size_t k, float w) {
                const Vec& v = weighted[k];
                slope[0] += w * v[0];
                slope[1] += w * v[1];
                slope[2] += w * v[2];
            });
            // The change of the weighted blurred error when the pixel moves
            // from colour p to q is 2 (q - p).slope + (q - p)' H (q - p); up to
            // a part the same for every q that is 2 q.u + q' H q, u = slope - H p.
            const Sym& h = curvature[at];
            const Vec now = as_vec(palette[indices[at]].linear);
            const Vec hp = times(h, now);
            const Vec u{slope[0] - hp[0], slope[1] - hp[1], slope[2] - hp[2]};
            const auto& t = terms[y].t;
            std::array<float, 16> cost;
            for (std::size_t c = 0; c < 16; ++c)
                cost[c] = 2 * (t[0][c] * u[0] + t[1][c] * u[1] + t[2][c] * u[2]) + h[0] * t[3][c] + h[1] * t[4][c] +
                          h[2] * t[5][c] + 2 * (h[3] * t[6][c] + h[4] * t[7][c] + h[5] * t[8][c]);
            if (lightness) {
                const float s = lightness->slope(x, y), c2 = lightness->curvature(x, y);
                const float y_now = luminance_of(palette[indices[at]].linear);
                for (std::size_t c = 0; c < 16; ++c) {
                    const float dy = luminance_of(palette[c].linear) - y_now;
                    cost[c] += 2 * dy * s + dy * dy * c2;
                }
            }
            if (palettes.smooth_fidelity > 0 && field.smooth[at])
                for (std::size_t c = 0; c < 16; ++c)
                    cost[c] += palettes.smooth_fidelity * oklab_distance2(palette[c].lab, source_lab[at]);
            const EntryRange range = entries_for(palettes.mode640, x);
            if (palettes.pair_contrast > 0) {
                // The other column of the pixel's pair: far colours side by side are seen as a stripe.
                const Oklab& partner = palette[indices[at ^ 1]].lab;
                for (std::size_t c = range.first; c < range.first + range.count; ++c)
                    cost[c] += palettes.pair_contrast * oklab_distance2(palette[c].lab, partner);
            }
            // A 640-mode column has four colours: it needs all of them, but
            // where a pair is seen as one pixel, its mix is held near the source as a 320-mode pixel is.
            const std::uint16_t allowed =
                !palettes.mode640 ? plausible_entries(palette, range, source_lab[at],
                                                      field.smooth[at] ? palettes.smooth_reach : plausible_reach)
                : palettes.seen_as_pairs
                    ? plausible_mixes(palette, range, palette[indices[at ^ 1]].linear, source_lab[at])
                    : std::uint16_t{0xFFFF};
            std::size_t best = indices[at];
            float best_cost =
                (allowed >> indices[at] & 1) ? cost[indices[at]] - 1e-9f : std::numeric_limits<float>::max();
            for (std::size_t c = range.first; c < range.first + range.count; ++c)
                if ((allowed >> c & 1) && cost[c] < best_cost) {
                    best_cost = cost[c];
                    best = c;
                }
            if (best == indices[at]) continue;
            changed = true;
            const Vec to = as_vec(palette[best].linear);
            const Vec d{to[0] - now[0], to[1] - now[1], to[2] - now[2]};
            indices[at] = static_cast<std::uint8_t>(best);
            each_in_window(x, y, [&](std::size_t k, float w) { add_error(k, w, d); });
            if (lightness) lightness->change(x, y, luminance_of({d[0], d[1], d[2]}));
        }
    }
    return changed;
}

// Each entry of each palette no exact line uses in turn moves to the hardware
// colour that brings the blurred picture closest to the blurred source, its
// pixels kept: with b the blurred map of the entry's pixels, moving its colour
// by d changes the weighted error by 2 d.G + d' H d, G = sum b (M e) and
// H = sum b b M, so the best move is near -H^-1 G and the hardware colours
// around it are judged exactly.
void Refinement::entry_pass() {
    std::vector<Palette16*> distinct;
    std::vector<bool> frozen;
    std::vector<std::size_t> palette_of_line(palettes.of_line.size());
    for (std::size_t y = 0; y < palettes.of_line.size(); ++y) {
        Palette16* p = palettes.of_line[y];
        auto at = std::find(distinct.begin(), distinct.end(), p);
        palette_of_line[y] = static_cast<std::size_t>(at - distinct.begin());
        if (at == distinct.end()) {
            distinct.push_back(p);
            frozen.push_back(palettes.fixed[y]);
        } else if (palettes.fixed[y]) {
            frozen[palette_of_line[y]] = true;
        }
    }
    // The pixels of every entry of every palette, in picture order; an entry
    // a kept pixel shows is held where it is.
    std::vector<std::array<std::vector<std::size_t>, 16>> users(distinct.size());
    std::vector<std::array<bool, 16>> held(distinct.size());
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t n = palette_of_line[y];
        if (frozen[n]) continue;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t k = y * width + x;
            users[n][indices[k]].push_back(k);
            if (shows_kept(k, *distinct[n])) held[n][indices[k]] = true;
        }
    }
    std::vector<float> spread(error.size(), 0.0f);
    std::vector<std::size_t> touched;
    for (std::size_t n = 0; n < distinct.size(); ++n) {
        if (frozen[n]) continue;
        Palette16& palette = *distinct[n];
        for (std::size_t c = 0; c < 16; ++c) {
            // An entry tied to its twin in the other pair's columns moves with it.
            const std::size_t twin = c ^ 8;
            const bool tied = palettes.tie_pairs && palette[twin].word == palette[c].word;
            if (tied && twin < c) continue;
            std::vector<std::size_t> both;
            if (tied) {
                both = users[n][c];
                both.insert(both.end(), users[n][twin].begin(), users[n][twin].end());
            }
            const std::vector<std::size_t>& pixels = tied ? both : users[n][c];
            if (pixels.empty() || held[n][c] || (tied && held[n][twin])) continue;
            touched.clear();
            for (const std::size_t p : pixels) {
                each_in_window(p % width, p / width, [&](std::size_t k, float w) {
                    if (spread[k] == 0.0f) touched.push_back(k);
                    spread[k] += w;
                });
            }
            Vec grad{};
            Sym h{};
            // The smooth pixels' own error, as a count and a sum of their colours.
            int smooth_count = 0;
            Oklab smooth_sum{};
            const float refit_fidelity = palettes.smooth_refit_fidelity.value_or(palettes.smooth_fidelity);
            if (refit_fidelity > 0)
                for (const std::size_t p : pixels)
                    if (field.smooth[p]) {
                        ++smooth_count;
                        smooth_sum.l += source_lab[p].l;
                        smooth_sum.a += source_lab[p].a;
                        smooth_sum.b += source_lab[p].b;
                    }
            // What moving the entry from one colour to another adds to it.
            const auto plain = [&](const Oklab& to, const Oklab& from) {
                if (smooth_count == 0) return 0.0f;
                const auto part = [&](const Oklab& c) {
                    return static_cast<float>(smooth_count) * (c.l * c.l + c.a * c.a + c.b * c.b) -
                           2 * (c.l * smooth_sum.l + c.a * smooth_sum.a + c.b * smooth_sum.b);
                };
                return refit_fidelity * (part(to) - part(from));
            };
            for (const std::size_t k : touched) {
                const float b = spread[k];
                for (std::size_t q = 0; q < 3; ++q) grad[q] += b * weighted[k][q];
                for (std::size_t q = 0; q < 6; ++q) h[q] += b * b * metric[k][q];
            }
            // 640 mode's pairs weigh the lines' lightness in their refit too (see line_lightness.h).
            const LineLightness::Together lines =
                lightness && palettes.mode640 ? lightness->together(pixels) : LineLightness::Together{};
            auto change = [&](const Vec& d) {
                const Vec hd = times(h, d);
                const float dy = luminance_of({d[0], d[1], d[2]});
                return 2 * (d[0] * grad[0] + d[1] * grad[1] + d[2] * grad[2]) + d[0] * hd[0] + d[1] * hd[1] +
                       d[2] * hd[2] + 2 * dy * lines.first + dy * dy * lines.second;
            };
            const ShownColor& old = palette[c];
            const Rgb12 w = old.word;
            int best_word = w;
            float best_change = -1e-7f;
            const bool grey =
                palettes.greys_stay_grey && ((w >> 8) & 15) == ((w >> 4) & 15) && ((w >> 4) & 15) == (w & 15);
            for (int dr = -1; dr <= 1; ++dr)
                for (int dg = -1; dg <= 1; ++dg)
                    for (int db = -1; db <= 1; ++db) {
                        const int r = ((w >> 8) & 15) + dr, gg = ((w >> 4) & 15) + dg, bb = (w & 15) + db;
                        if (grey && (dr != dg || dg != db)) continue;
                        if ((dr == 0 && dg == 0 && db == 0) || r < 0 || r > 15 || gg < 0 || gg > 15 || bb < 0 ||
                            bb > 15)
                            continue;
                        const int word = (r << 8) | (gg << 4) | bb;
                        const ShownColor to = shown_color(static_cast<Rgb12>(word));
                        const float cost = change({to.linear.r - old.linear.r, to.linear.g - old.linear.g,
                                                   to.linear.b - old.linear.b}) +
                                           plain(to.lab, old.lab);
                        if (cost < best_change) {
                            best_change = cost;
                            best_word = word;
                        }
                    }
            if (best_word != w) {
                const ShownColor to = shown_color(static_cast<Rgb12>(best_word));
                const Vec d{to.linear.r - old.linear.r, to.linear.g - old.linear.g, to.linear.b - old.linear.b};
                for (const std::size_t k : touched) add_error(k, spread[k], d);
                if (lightness)
                    for (const std::size_t p : pixels)
                        lightness->change(p % width, p / width, luminance_of({d[0], d[1], d[2]}));
                palette[c] = to;
                if (tied) palette[twin] = to;
            }
            for (const std::size_t k : touched) spread[k] = 0.0f;
        }
    }
}

}  // namespace

void refine_for_blur(const ScreenField& field, const LinePalettes& palettes, std::vector<std::uint8_t>& indices,
                     int passes) {
    if (std::all_of(palettes.fixed.begin(), palettes.fixed.end(), [](bool f) { return f; })) return;
    Refinement refinement(field, palettes, indices);
    for (int pass = 0; pass < passes; ++pass) {
        const bool changed = refinement.pixel_pass();
        if (pass < palettes.entry_passes) refinement.entry_pass();
        else if (!changed) break;
    }
}

void refit_entries_for_blur(const ScreenField& field, const LinePalettes& palettes, std::vector<std::uint8_t>& indices,
                            int passes) {
    if (std::all_of(palettes.fixed.begin(), palettes.fixed.end(), [](bool f) { return f; })) return;
    Refinement refinement(field, palettes, indices);
    for (int pass = 0; pass < passes; ++pass) refinement.entry_pass();
}

}  // namespace tavelin
