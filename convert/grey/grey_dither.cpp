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
    // The two values of each grey as the four bits they take in a byte, for
    // this phase: one lookup a grey.
    static const std::array<std::array<std::uint8_t, 256>, 2> nibbles = [] {
        std::array<std::array<std::uint8_t, 256>, 2> t{};
        for (int ph = 0; ph < 2; ++ph)
            for (int g = 0; g < 256; ++g) {
                const DitherPair p = dither_pair(ph, static_cast<std::uint8_t>(g));
                t[static_cast<std::size_t>(ph)][static_cast<std::size_t>(g)] =
                    static_cast<std::uint8_t>(p.left << 2 | p.right);
            }
        return t;
    }();
    const auto& of = nibbles[phase == 0 ? 0 : 1];
    for (std::size_t j = 0; j < grey_row_pixels / 2; ++j)
        line[j] = static_cast<std::uint8_t>(of[greys[2 * j]] << 4 | of[greys[2 * j + 1]]);
}

std::array<std::uint16_t, 4> dither_preview_colors(const DitherGreyTable& table) {
    std::array<std::uint16_t, 4> colors{};
    for (std::size_t v = 0; v < colors.size(); ++v) colors[v] = preview_levels(table[v]);
    return colors;
}

}  // namespace tavelin
