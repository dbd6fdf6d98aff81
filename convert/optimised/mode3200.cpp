#include "convert/optimised/mode3200.h"

#include <algorithm>
#include <array>

#include "convert/optimised/blur_refinement.h"
#include "convert/optimised/line_palette_fit.h"
#include "core/screen_layout.h"

namespace tavelin {

namespace {

constexpr std::size_t width = 320;
constexpr std::size_t palettes_at = 32000;

void put_line(std::vector<std::uint8_t>& file, std::size_t y, const std::uint8_t* indices, const Palette16& palette) {
    std::uint8_t* pixels = file.data() + y * screen_line_bytes;
    for (std::size_t x = 0; x < width; x += 2)
        pixels[x / 2] = static_cast<std::uint8_t>((indices[x] << 4) | indices[x + 1]);
    std::uint8_t* words = file.data() + palettes_at + y * palette_bytes;
    for (std::size_t c = 0; c < 16; ++c) {
        const Rgb12 w = palette[c].word;
        put_color_word(words + 2 * (15 - c), (w >> 8) & 15, (w >> 4) & 15, w & 15);
    }
}

Palette16 palette_of_words(const std::vector<Rgb12>& words) {
    Palette16 palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = shown_color(i < words.size() ? words[i] : 0);
    return palette;
}

}  // namespace

std::vector<std::uint8_t> convert_field_3200(const ScreenField& field, Dither dither) {
    std::vector<std::uint8_t> file(mode3200_file_bytes, 0);
    LineDitherer ditherer(dither, width, false);
    std::vector<LinearRgb> targets;
    std::vector<WeightedColor> samples;
    std::array<std::uint8_t, width> indices{};
    std::vector<Palette16> palettes(field_lines);
    std::vector<std::uint8_t> all_indices(width * field_lines);
    LinePalettes lines;
    lines.fixed.assign(field_lines, false);
    for (std::size_t y = 0; y < field_lines; ++y) {
        if (const auto exact = exact_line_colors(field.exact_line(y), width, 16)) {
            const Palette16 palette = palette_of_words(*exact);
            for (std::size_t x = 0; x < width; ++x)  // (the palette holds every colour of the line)
                indices[x] = entry_showing(palette, {}, field.exact_line(y)[x]).value_or(0);
            ditherer.stop();
            palettes[y] = palette;
            lines.fixed[y] = true;
            std::copy(indices.begin(), indices.end(), all_indices.data() + y * width);
            continue;
        }
        ditherer.targets(field.line(y), targets);
        samples.clear();
        append_samples(targets, samples);
        for (std::size_t x = 0; x < width; ++x)
            if (field.smooth_line(y)[x]) samples[x].weight = smooth_sample_weight;
        const std::vector<Oklab> centres = fit_centres(samples, 16, {}, line_fit_iterations);
        Palette16 palette = palette_of_centres(centres);
        add_dither_partners(palette, centres, samples, line_dither_partners, line_partner_nearness);
        pin_kept_colors(palette, kept_colors(field, {y}));
        ditherer.dither(y, targets, palette, indices.data(), field.keep_line(y), field.exact_line(y), nullptr,
                        field.line(y), field.smooth_line(y));
        ditherer.commit();
        palettes[y] = palette;
        std::copy(indices.begin(), indices.end(), all_indices.data() + y * width);
    }
    if (dither != Dither::none && dither != Dither::ordered) {
        for (auto& p : palettes) lines.of_line.push_back(&p);
        lines.entry_passes = line_entry_passes;
        lines.line_lightness = line_lightness_weight;
        lines.column_share = line_column_share;
        lines.greys_stay_grey = true;
        lines.smooth_reach = line_smooth_reach;
        lines.smooth_fidelity = line_smooth_fidelity;
        lines.smooth_refit_fidelity = line_smooth_refit_fidelity;
        refine_for_blur(field, lines, all_indices, refinement_passes);
    }
    for (std::size_t y = 0; y < field_lines; ++y) put_line(file, y, all_indices.data() + y * width, palettes[y]);
    return file;
}

}  // namespace tavelin
