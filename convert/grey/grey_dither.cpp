#include "convert/grey/grey_dither.h"

#include <algorithm>
#include <array>

namespace tavelin {

namespace {

constexpr int first_step_grey = 18;
constexpr int grey_per_step = 36;
constexpr int top_step = 6;

void put_preview_pixel(std::uint8_t* bgr, const Level3& colour) {
    bgr[0] = static_cast<std::uint8_t>(colour.blue * 16);
    bgr[1] = static_cast<std::uint8_t>(colour.green * 16);
    bgr[2] = static_cast<std::uint8_t>(colour.red * 16);
}

}  // namespace

DitherPair dither_pair(int phase, std::uint8_t grey) {
    // Two lookups for every pixel of every line: the pairs of phase 0 for
    // every grey, worked out once; phase 1 swaps them.
    static constexpr auto pairs = [] {
        std::array<DitherPair, 256> t{};
        for (int g = 0; g < 256; ++g) {
            const int step = g < first_step_grey ? 0 : std::min(top_step, (g - first_step_grey) / grey_per_step + 1);
            const auto primary = static_cast<std::uint8_t>(std::min(step, 3));
            t[static_cast<std::size_t>(g)] = DitherPair{primary, static_cast<std::uint8_t>(step - primary)};
        }
        return t;
    }();
    const DitherPair p = pairs[grey];
    return phase == 0 ? p : DitherPair{p.right, p.left};
}

void pack_dither_row(int phase, const GreyRow& greys, std::uint8_t* line, DitherPreview& preview) {
    DibRow pixels{};
    std::size_t out = 0;
    for (std::size_t j = 0; j < grey_row_pixels / 2; ++j) {
        const DitherPair a = dither_pair(phase, greys[2 * j]);
        const DitherPair b = dither_pair(phase, greys[2 * j + 1]);
        line[j] = static_cast<std::uint8_t>(a.left << 6 | a.right << 4 | b.left << 2 | b.right);
        if (preview.mode == DibRowMode::none) continue;
        for (const std::uint8_t v : {a.left, a.right, b.left, b.right}) {
            put_preview_pixel(&pixels[out], (*preview.table)[v]);
            out += 3;
        }
    }
    if (preview.mode == DibRowMode::none) return;
    preview.rows->insert(preview.rows->end(), pixels.begin(), pixels.end());
    if (preview.mode == DibRowMode::twice) preview.row_buffer = pixels;
}

}  // namespace tavelin
