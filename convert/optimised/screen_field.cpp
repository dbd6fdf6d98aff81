#include "convert/optimised/screen_field.h"

#include <algorithm>

#include "convert/optimised/shown_color.h"

namespace tavelin {

namespace {

int source_row(FieldPart part, int y) {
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
std::vector<bool> flat_pixels(const ScreenField& field, int reach) {
    const int w = field.width;
    const auto at = [&field](int x, int y) { return field.index_of(x, y); };
    std::vector<bool> flat(field.pixels.size(), true);
    for (int y = 0; y < field_lines; ++y)
        for (int x = 0; x < w; ++x)
            for (int j = std::max(0, y - reach); j <= std::min(field_lines - 1, y + reach) && flat[at(x, y)]; ++j)
                for (int i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i)
                    if (!same(field.pixels[at(i, j)], field.pixels[at(x, y)])) {
                        flat[at(x, y)] = false;
                        break;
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
    const int w = field.width;
    std::vector<Oklab> lab(field.pixels.size());
    for (std::size_t k = 0; k < lab.size(); ++k) lab[k] = oklab_of_linear(field.pixels[k]);
    std::vector<std::uint8_t> smooth(field.pixels.size(), 0);
    for (int y = 0; y < field_lines; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[3]{}, square[3]{};
            int n = 0;
            for (int j = std::max(0, y - 2); j <= std::min(field_lines - 1, y + 2); ++j)
                for (int i = std::max(0, x - 2); i <= std::min(w - 1, x + 2); ++i) {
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

ScreenField make_screen_field(const RgbPicture& picture, FieldPart part, int width) {
    ScreenField field;
    field.width = width;
    const std::size_t count = static_cast<std::size_t>(width) * field_lines;
    field.pixels.resize(count);
    field.exact.resize(count);
    for (int y = 0; y < field_lines; ++y) {
        const int row = source_row(part, y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = field.index_of(x, y);
            if (picture.width == width) {
                field.pixels[at] = linear_of_srgb8(picture.at(x, row));
                field.exact[at] = exact_rgb12(picture.at(x, row));
            } else if (picture.width > width) {  // two source pixels make one
                const std::uint8_t* left = picture.at(2 * x, row);
                const std::uint8_t* right = picture.at(2 * x + 1, row);
                field.pixels[at] = average(linear_of_srgb8(left), linear_of_srgb8(right));
                const int l = exact_rgb12(left);
                field.exact[at] = l == exact_rgb12(right) ? l : -1;
            } else {  // one source pixel makes two
                field.pixels[at] = linear_of_srgb8(picture.at(x / 2, row));
                field.exact[at] = exact_rgb12(picture.at(x / 2, row));
            }
        }
    }
    hold_flat_areas(field);
    field.smooth = smooth_pixels(field);
    return field;
}

}  // namespace tavelin
