#include "convert/grey/grey_dither.h"

#include <algorithm>
#include <array>

namespace tavelin {

namespace {

constexpr int first_step_grey = 18;
constexpr int grey_per_step = 36;
constexpr int top_step = 6;

std::uint16_t preview_levels(const Level3& colour) {
    return static_cast<std::uint16_t>((colour.red & 15) << 8 | (colour.green & 15) << 4 | (colour.blue & 15));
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

void pack_dither_row(int phase, const GreyRow& greys, std::uint8_t* line) {
    for (std::size_t j = 0; j < grey_row_pixels / 2; ++j) {
        const DitherPair a = dither_pair(phase, greys[2 * j]);
        const DitherPair b = dither_pair(phase, greys[2 * j + 1]);
        line[j] = static_cast<std::uint8_t>(a.left << 6 | a.right << 4 | b.left << 2 | b.right);
    }
}

void dither_preview_row(const std::uint8_t* line, const DitherGreyTable& table, std::uint16_t* pixels) {
    // The four values' preview pixels, worked out once a row.
    std::array<std::uint16_t, 4> shown{};
    for (std::size_t v = 0; v < shown.size(); ++v) shown[v] = preview_levels(table[v]);
    for (std::size_t j = 0; j < grey_row_pixels / 2; ++j) {
        const std::uint8_t packed = line[j];
        for (std::size_t k = 0; k < 4; ++k) pixels[4 * j + k] = shown[(packed >> (6 - 2 * k)) & 3u];
    }
}

}  // namespace tavelin
