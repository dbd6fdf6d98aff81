#include "convert/optimised/line_palette_fit.h"

#include <algorithm>

namespace tavelin {

Palette16 palette_of_centres(const std::vector<Oklab>& centres) {
    Palette16 palette{};
    for (std::size_t i = 0; i < palette.size() && i < centres.size(); ++i)
        palette[i] = shown_color(nearest_rgb12(linear_of_oklab(centres[i])));
    return palette;
}

std::vector<Oklab> centres_of_palette(const Palette16& palette) {
    std::vector<Oklab> centres;
    for (const auto& c : palette) centres.push_back(c.lab);
    return centres;
}

void append_samples(const std::vector<LinearRgb>& colors, std::vector<WeightedColor>& samples) {
    for (const auto& c : colors) samples.push_back({oklab_of_linear(c), 1});
}

void EntryWants::add(const std::vector<LinearRgb>& wanted, const std::uint8_t* indices) {
    for (std::size_t x = 0; x < wanted.size(); ++x) {
        double* s = &sums[static_cast<std::size_t>(indices[x]) * 4];
        s[0] += wanted[x].r;
        s[1] += wanted[x].g;
        s[2] += wanted[x].b;
        s[3] += 1;
    }
}

void refit_palette(Palette16& palette, const EntryWants& wants) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const double* s = &wants.sums[i * 4];
        if (s[3] == 0) continue;
        const LinearRgb mean{static_cast<float>(s[0] / s[3]), static_cast<float>(s[1] / s[3]),
                             static_cast<float>(s[2] / s[3])};
        palette[i] = shown_color(nearest_rgb12(mean));
    }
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

int entry_showing(const Palette16& palette, int first, int count, int word) {
    for (int i = first; i < first + count; ++i)
        if (palette[static_cast<std::size_t>(i)].word == word) return i;
    return -1;
}

}  // namespace tavelin
