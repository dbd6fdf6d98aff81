#include "convert/optimised/screen_field.h"

#include <algorithm>

#include "convert/optimised/shown_color.h"

namespace tavelin {

namespace {

std::size_t source_row(FieldPart part, std::size_t y) {
    switch (part) {
    case FieldPart::even_lines: return 2 * y;
    case FieldPart::odd_lines: return 2 * y + 1;
    case FieldPart::bottom_half: return field_lines + y;
    case FieldPart::only:
    case FieldPart::top_half: break;
    }
    return y;
}

LinearRgb average(const LinearRgb& p, const LinearRgb& q) {
    return {0.5f * (p.r + q.r), 0.5f * (p.g + q.g), 0.5f * (p.b + q.b)};
}

bool same(const LinearRgb& p, const LinearRgb& q) { return p.r == q.r && p.g == q.g && p.b == q.b; }

// Largest CIEDE2000 from a flat colour to the hardware colour it is drawn as.
constexpr double just_noticeable = 2.0;

CieLab lab_of_linear(const LinearRgb& c) {
    return lab_of_srgb(linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b));
}

// Whether every pixel within reach of each pixel (the window cut at the
// field's edges) has its colour.
std::vector<bool> flat_pixels(const ScreenField& field, std::size_t reach) {
    std::vector<bool> flat(field.pixels.size(), true);
    for (std::size_t y = 0; y < field_lines; ++y)
        for (std::size_t x = 0; x < field.width; ++x) {
            const LinearRgb& own = field.pixels[field.index_of(x, y)];
            const Window rows = window_around(y, reach, field_lines), columns = window_around(x, reach, field.width);
            for (std::size_t j = rows.first; j <= rows.last && flat[field.index_of(x, y)]; ++j)
                for (std::size_t i = columns.first; i <= columns.last; ++i)
                    if (!same(field.pixels[field.index_of(i, j)], own)) {
                        flat[field.index_of(x, y)] = false;
                        break;
                    }
        }
    return flat;
}

// Colours of 5 x 5 flats near a hardware colour take it, wherever they are (the
// wider window so that the steps of a slow 8-bit gradient are seldom taken for
// flats); then the flat pixels (3 x 3) of a hardware colour are kept.
void hold_flat_areas(ScreenField& field) {
    constexpr std::size_t most_colours = 64;
    const std::vector<bool> wide = flat_pixels(field, 2);
    std::vector<std::pair<LinearRgb, Rgb12>> taken;
    std::vector<LinearRgb> judged;
    for (std::size_t k = 0; k < field.pixels.size() && judged.size() < most_colours; ++k) {
        const LinearRgb& c = field.pixels[k];
        if (!wide[k] || field.exact[k] >= 0) continue;
        if (std::any_of(judged.begin(), judged.end(), [&](const LinearRgb& j) { return same(j, c); })) continue;
        judged.push_back(c);
        const Rgb12 word = nearest_rgb12(c);
        if (ciede2000(lab_of_linear(c), lab_of_linear(shown_color(word).linear)) <= just_noticeable)
            taken.emplace_back(c, word);
    }
    if (!taken.empty())
        for (std::size_t k = 0; k < field.pixels.size(); ++k)
            for (const auto& [colour, word] : taken)
                if (same(field.pixels[k], colour)) {
                    field.pixels[k] = shown_color(word).linear;
                    field.exact[k] = word;
                    break;
                }
    const std::vector<bool> flat = flat_pixels(field, 1);
    field.keep.assign(field.pixels.size(), 0);
    for (std::size_t k = 0; k < field.pixels.size(); ++k) field.keep[k] = flat[k] && field.exact[k] >= 0 ? 1 : 0;
}

// Smooth pixels: those whose 5 x 5 neighbourhood (cut at the field's edges)
// varies in each Oklab channel by a standard deviation under about one
// just-noticeable step. There a single pixel of a far colour is seen at once.
std::vector<std::uint8_t> smooth_pixels(const ScreenField& field) {
    constexpr float most = 0.01f;  // measured: 0.005 and 0.02 left more dots
    std::vector<Oklab> lab(field.pixels.size());
    for (std::size_t k = 0; k < lab.size(); ++k) lab[k] = oklab_of_linear(field.pixels[k]);
    std::vector<std::uint8_t> smooth(field.pixels.size(), 0);
    for (std::size_t y = 0; y < field_lines; ++y)
        for (std::size_t x = 0; x < field.width; ++x) {
            float sum[3]{}, square[3]{};
            int n = 0;
            const Window rows = window_around(y, 2, field_lines), columns = window_around(x, 2, field.width);
            for (std::size_t j = rows.first; j <= rows.last; ++j)
                for (std::size_t i = columns.first; i <= columns.last; ++i) {
                    const Oklab& p = lab[field.index_of(i, j)];
                    const float v[3] = {p.l, p.a, p.b};
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += v[c];
                        square[c] += v[c] * v[c];
                    }
                    ++n;
                }
            bool calm = true;
            for (int c = 0; c < 3 && calm; ++c) {
                const float mean = sum[c] / static_cast<float>(n);
                calm = square[c] / static_cast<float>(n) - mean * mean < most * most;
            }
            smooth[field.index_of(x, y)] = calm ? 1 : 0;
        }
    return smooth;
}

}  // namespace

ScreenField make_screen_field(FittedPixels picture, FieldPart part, std::size_t width) {
    ScreenField field;
    field.width = width;
    const std::size_t count = width * field_lines;
    field.pixels.resize(count);
    field.exact.resize(count);
    const auto source_width = static_cast<std::size_t>(picture.width);
    for (std::size_t y = 0; y < field_lines; ++y) {
        const std::uint8_t* row = picture.at(0, static_cast<int>(source_row(part, y)));
        const auto source = [row](std::size_t x) { return row + 3 * x; };
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = field.index_of(x, y);
            if (source_width == width) {
                field.pixels[at] = linear_of_srgb8(source(x));
                field.exact[at] = exact_rgb12(source(x));
            } else if (source_width > width) {  // two source pixels make one
                const std::uint8_t* left = source(2 * x);
                const std::uint8_t* right = source(2 * x + 1);
                field.pixels[at] = average(linear_of_srgb8(left), linear_of_srgb8(right));
                const int l = exact_rgb12(left);
                field.exact[at] = l == exact_rgb12(right) ? l : -1;
            } else {  // one source pixel makes two
                field.pixels[at] = linear_of_srgb8(source(x / 2));
                field.exact[at] = exact_rgb12(source(x / 2));
            }
        }
    }
    hold_flat_areas(field);
    field.smooth = smooth_pixels(field);
    return field;
}

}  // namespace tavelin
