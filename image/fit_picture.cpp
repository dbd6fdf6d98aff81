#include "image/fit_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "color/linear_light.h"

namespace tavelin {

namespace {

constexpr double display_aspect = 4.0 / 3.0;

struct Tap {
    int index;
    float weight;
};
using Taps = std::vector<std::vector<Tap>>;  // for each output pixel

// The source pixels and weights that make each of `count` output pixels from
// the span [start, start + length) of a line of `source_count` pixels.
Taps filter_taps(double start, double length, int source_count, int count) {
    const double scale = length / count;
    const int first = std::clamp(static_cast<int>(std::floor(start)), 0, source_count - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(start + length)) - 1, first, source_count - 1);
    Taps taps(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::vector<Tap>& t = taps[static_cast<std::size_t>(i)];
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

// Resamples the plan's part of the picture into its rectangle of the screen.
// Rows are taken one at a time and added into the output rows they feed, so
// memory stays that of the screen whatever the size of the picture.
void resample(const RgbPicture& picture, const FitPlan& plan, RgbPicture& screen) {
    const Taps across = filter_taps(plan.source_x, plan.source_width, picture.width, plan.width);
    const Taps down = filter_taps(plan.source_y, plan.source_height, picture.height, plan.height);
    std::vector<std::vector<Tap>> feeds(static_cast<std::size_t>(picture.height));  // source row -> output rows
    for (int y = 0; y < plan.height; ++y)
        for (const Tap& tap : down[static_cast<std::size_t>(y)])
            feeds[static_cast<std::size_t>(tap.index)].push_back({y, tap.weight});

    const std::size_t out_row = static_cast<std::size_t>(plan.width) * 3;
    std::vector<float> sums(out_row * static_cast<std::size_t>(plan.height), 0.0f);
    std::vector<float> source(static_cast<std::size_t>(picture.width) * 3);
    std::vector<float> line(out_row);
    for (int sy = 0; sy < picture.height; ++sy) {
        const auto& rows = feeds[static_cast<std::size_t>(sy)];
        if (rows.empty()) continue;
        const std::uint8_t* samples = picture.at(0, sy);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = srgb_to_linear(samples[i]);
        for (int x = 0; x < plan.width; ++x) {
            float light[3] = {0, 0, 0};
            for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
                const float* px = source.data() + static_cast<std::size_t>(tap.index) * 3;
                for (int c = 0; c < 3; ++c) light[c] += tap.weight * px[c];
            }
            for (int c = 0; c < 3; ++c) line[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] = light[c];
        }
        for (const Tap& row : rows) {
            float* sum = sums.data() + static_cast<std::size_t>(row.index) * out_row;
            for (std::size_t i = 0; i < out_row; ++i) sum[i] += row.weight * line[i];
        }
    }
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x)
            for (int c = 0; c < 3; ++c)
                screen.at(plan.x + x, plan.y + y)[c] =
                    linear_to_srgb(sums[static_cast<std::size_t>(y) * out_row + static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)]);
}

// Width over height of the picture as it is meant to be seen: a picture of a
// screen size was drawn for that screen (4:3); any other has square pixels.
double display_shape(int width, int height) {
    const bool screen_size = (width == 320 || width == 640) && (height == 200 || height == 400);
    return screen_size ? display_aspect : static_cast<double>(width) / height;
}

}  // namespace

double screen_pixel_aspect(int screen_width, int screen_height) {
    return display_aspect * screen_height / screen_width;
}

FitPlan plan_fit(int picture_width, int picture_height, const FitSettings& s) {
    FitPlan plan{0, 0, static_cast<double>(picture_width), static_cast<double>(picture_height), 0, 0, s.width, s.height};
    const double shape = display_shape(picture_width, picture_height);
    if (s.mode == FitMode::stretch || shape == display_aspect) return plan;
    const bool wider = shape > display_aspect;
    if (s.mode == FitMode::contain) {
        if (wider) {
            plan.height = std::max(1, static_cast<int>(std::lround(s.height * display_aspect / shape)));
            plan.y = (s.height - plan.height) / 2;
        } else {
            plan.width = std::max(1, static_cast<int>(std::lround(s.width * shape / display_aspect)));
            plan.x = (s.width - plan.width) / 2;
        }
    } else if (wider) {
        plan.source_width = picture_height * display_aspect;
        plan.source_x = (picture_width - plan.source_width) / 2;
    } else {
        plan.source_height = picture_width / display_aspect;
        plan.source_y = (picture_height - plan.source_height) / 2;
    }
    return plan;
}

RgbPicture fit_picture(const RgbPicture& picture, const FitSettings& settings) {
    RgbPicture screen(settings.width, settings.height);
    for (std::size_t i = 0; i < screen.rgb.size(); ++i) screen.rgb[i] = settings.background[i % 3];
    if (picture.width <= 0 || picture.height <= 0) return screen;
    resample(picture, plan_fit(picture.width, picture.height, settings), screen);
    return screen;
}

}  // namespace tavelin
