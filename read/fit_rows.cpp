#include "read/fit_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "color/linear_light.h"
#include "read/alpha_composite.h"

namespace tavelin {

namespace {

using Tap = FitRows::Tap;
using Taps = std::vector<std::vector<Tap>>;  // for each output pixel

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The source pixels and weights that make each of `count` output pixels from
// the span [start, start + length) of a line of `source_count` pixels.
Taps filter_taps(double start, double length, int source_count, int count) {
    const double scale = length / count;
    const int first = std::clamp(static_cast<int>(std::floor(start)), 0, source_count - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(start + length)) - 1, first, source_count - 1);
    Taps taps(at(count));
    for (int i = 0; i < count; ++i) {
        std::vector<Tap>& t = taps[at(i)];
        if (scale >= 1.0) {  // area averaging: each pixel weighs by its share of the span
            const double lo = start + i * scale, hi = lo + scale;
            for (int j = static_cast<int>(std::floor(lo)); j < static_cast<int>(std::ceil(hi)); ++j) {
                const double share = std::min<double>(hi, j + 1) - std::max<double>(lo, j);
                if (share > 0) t.push_back({std::clamp(j, first, last), static_cast<float>(share)});
            }
        } else {  // linear interpolation between the two nearest pixel centres
            const double centre = start + (i + 0.5) * scale - 0.5;
            const int j = static_cast<int>(std::floor(centre));
            const double f = centre - j;
            t.push_back({std::clamp(j, first, last), static_cast<float>(1 - f)});
            t.push_back({std::clamp(j + 1, first, last), static_cast<float>(f)});
        }
        float sum = 0;
        for (const Tap& tap : t) sum += tap.weight;
        for (Tap& tap : t) tap.weight /= sum;
    }
    return taps;
}

bool turned(int orientation) { return orientation >= 5 && orientation <= 8; }

// The plan's span of the picture along the stored rows (x) and down them (y),
// in pixels the file declares, with the grid's size along each.
struct StoredSpans {
    double x_start, x_length, y_start, y_length;
    int grid_width, grid_height;
};

StoredSpans stored_spans(const FitPlan& plan, int orientation) {
    if (turned(orientation))
        return {plan.source_y, plan.source_height, plan.source_x, plan.source_width, plan.height, plan.width};
    return {plan.source_x, plan.source_width, plan.source_y, plan.source_height, plan.width, plan.height};
}

}  // namespace

FitRows::FitRows(const FitSettings& settings, bool keep_screen_size)
    : settings_(settings), keep_screen_size_(keep_screen_size), target_(settings) {
    for (std::size_t c = 0; c < 3; ++c) {
        background_light_[c] = srgb_to_linear(settings.background[c]);
        for (int s = 0; s < 256; ++s)
            delta_[c][s] = srgb_to_linear(static_cast<std::uint8_t>(s)) - background_light_[c];
    }
}

FitSettings FitRows::target_for(int display_width, int display_height) const {
    FitSettings target = settings_;
    const bool screen_size =
        (display_width == 320 || display_width == 640) && (display_height == 200 || display_height == 400);
    if (keep_screen_size_ && screen_size) {
        target.width = display_width;
        target.height = display_height;
    }
    return target;
}

double FitRows::least_scale(int width, int height, int orientation) const {
    if (width <= 0 || height <= 0) return 1;
    const int shown_width = turned(orientation) ? height : width, shown_height = turned(orientation) ? width : height;
    const FitPlan plan = plan_fit(shown_width, shown_height, target_for(shown_width, shown_height));
    const StoredSpans s = stored_spans(plan, orientation);
    return std::min(1.0, std::max(2.0 * s.grid_width / s.x_length, 2.0 * s.grid_height / s.y_length));
}

void FitRows::begin(const RowsLayout& layout) {
    if (layout.width <= 0 || layout.height <= 0 || layout.declared_width <= 0 || layout.declared_height <= 0) return;
    orientation_ =
        turned(layout.orientation) || (layout.orientation >= 2 && layout.orientation <= 4) ? layout.orientation : 1;
    const bool t = turned(orientation_);
    const int shown_width = t ? layout.declared_height : layout.declared_width;
    const int shown_height = t ? layout.declared_width : layout.declared_height;
    target_ = target_for(shown_width, shown_height);
    plan_ = plan_fit(shown_width, shown_height, target_);
    StoredSpans s = stored_spans(plan_, orientation_);
    mirror_x_ = orientation_ == 2 || orientation_ == 3 || orientation_ == 7 || orientation_ == 8;
    mirror_y_ = orientation_ == 3 || orientation_ == 4 || orientation_ == 6 || orientation_ == 7;
    if (mirror_x_) s.x_start = layout.declared_width - s.x_start - s.x_length;
    if (mirror_y_) s.y_start = layout.declared_height - s.y_start - s.y_length;

    width_ = layout.width;
    height_ = layout.height;
    grid_width_ = s.grid_width;
    grid_height_ = s.grid_height;
    const double k = layout.scale;
    // Each source pixel adds to the grid columns whose taps hold it; a grid
    // column so gets its taps in their order, as a sum over its taps would.
    const Taps across = filter_taps(s.x_start * k, s.x_length * k, width_, grid_width_);
    spread_start_.assign(at(width_) + 1, 0);
    for (const std::vector<Tap>& taps : across)
        for (const Tap& tap : taps) ++spread_start_[at(tap.index) + 1];
    for (std::size_t x = 0; x < at(width_); ++x) spread_start_[x + 1] += spread_start_[x];
    spread_.assign(spread_start_.back(), {});
    std::vector<std::size_t> filled(spread_start_.begin(), spread_start_.end() - 1);
    for (int gx = 0; gx < grid_width_; ++gx)
        for (const Tap& tap : across[at(gx)]) spread_[filled[at(tap.index)]++] = {gx, tap.weight};
    const Taps down = filter_taps(s.y_start * k, s.y_length * k, height_, grid_height_);
    feeds_.assign(at(height_), {});
    for (int gy = 0; gy < grid_height_; ++gy)
        for (const Tap& tap : down[at(gy)]) feeds_[at(tap.index)].push_back({gy, tap.weight});
    sums_.assign(at(grid_width_) * at(grid_height_) * 3, 0.0f);
    light_.assign(at(grid_width_) * 3, 0.0f);
}

namespace {

// A pixel's light less the background's, laid over the background as
// lay_over_background does.
inline void pixel_light(const std::uint8_t* in, const float (&delta)[3][256], const Rgb8& background, float* v) {
    if (in[3] == 255) {
        for (std::size_t c = 0; c < 3; ++c) v[c] = delta[c][in[c]];
        return;
    }
    for (std::size_t c = 0; c < 3; ++c) v[c] = delta[c][over_background(in[c], in[3], background[c])];
}

}  // namespace

void FitRows::take(int y, int first, int step, const std::uint8_t* rgba, int count) {
    if (y < 0 || y >= height_ || count <= 0 || step < 1 || feeds_[at(y)].empty()) return;
    std::fill(light_.begin(), light_.end(), 0.0f);
    int lo = grid_width_, hi = -1;  // the grid columns the row reached
    const int skip = first >= 0 ? 0 : (step - 1 - first) / step;
    const int end = static_cast<int>(std::min<std::int64_t>(count, (std::int64_t{width_} - first + step - 1) / step));
    // Neighbouring pixels mostly add to the same grid column: its sum is kept
    // in registers while they do (acc, of column held), and written back when
    // a pixel adds to another. The additions are the same, in the same order,
    // as adding to the row of light each time; only the waiting for memory
    // between one pixel's addition and the next is gone.
    int held = -1;
    float acc[3] = {0, 0, 0};
    for (int i = skip; i < end; ++i) {
        const auto x = at(first + i * step);
        const std::uint8_t* in = rgba + at(i) * 4;
        if (in[3] == 0) continue;
        const std::size_t begin = spread_start_[x], last = spread_start_[x + 1];
        if (begin == last) continue;
        float v[3];
        pixel_light(in, delta_, settings_.background, v);
        for (std::size_t t = begin; t < last; ++t) {
            const int column = spread_[t].index;
            if (column != held) {
                if (held >= 0) std::copy_n(acc, 3, light_.data() + at(held) * 3);
                std::copy_n(light_.data() + at(column) * 3, 3, acc);
                held = column;
            }
            const float w = spread_[t].weight;
            acc[0] += w * v[0];
            acc[1] += w * v[1];
            acc[2] += w * v[2];
        }
        lo = std::min(lo, spread_[begin].index);
        hi = std::max(hi, spread_[last - 1].index);
    }
    if (held >= 0) std::copy_n(acc, 3, light_.data() + at(held) * 3);
    for (const Tap& row : feeds_[at(y)]) {
        float* sum = sums_.data() + at(row.index) * at(grid_width_) * 3;
        for (int i = lo * 3; i < (hi + 1) * 3; ++i) sum[i] += row.weight * light_[at(i)];
    }
}

RgbPicture FitRows::finish() const {
    RgbPicture screen(target_.width, target_.height);
    for (std::size_t i = 0; i < screen.rgb.size(); ++i) screen.rgb[i] = target_.background[i % 3];
    if (width_ == 0) return screen;
    const bool t = turned(orientation_);
    for (int y = 0; y < plan_.height; ++y)
        for (int x = 0; x < plan_.width; ++x) {
            int gx = t ? y : x, gy = t ? x : y;
            if (mirror_x_) gx = grid_width_ - 1 - gx;
            if (mirror_y_) gy = grid_height_ - 1 - gy;
            const float* sum = sums_.data() + (at(gy) * at(grid_width_) + at(gx)) * 3;
            std::uint8_t* px = screen.at(plan_.x + x, plan_.y + y);
            for (std::size_t c = 0; c < 3; ++c) px[c] = linear_to_srgb(background_light_[c] + sum[c]);
        }
    return screen;
}

}  // namespace tavelin
