// The colours of a 640-mode palette. A 640-mode pixel shows one of four
// entries chosen by its column within the group of four (columns 0-3 take
// entries 8-11, 12-15, 0-3, 4-7), and at 320 width the eye sees each pixel
// pair's mix in linear light: an even pair mixes columns 0 and 1, an odd pair
// columns 2 and 3, each pair 16 mixes.
//
// A smooth colour is best shown by a pair of two close colours: a pair of far
// ones (red and green making olive) is seen up close as a stripe. So eight
// colours fitted to the samples are chained, each followed by the nearest one
// left, and taken in turn by a pair's two columns: each column's neighbours
// in the chain are in the other one, and the mixes of chain neighbours fall
// between them. Then, in rounds, every sample takes its best mix (distance
// plus a penalty for the stripe) and the columns move to the least-squares
// fit of those choices; the last rounds fit hardware colours. A colour a
// column holds twice gives way to one of its partner's. Odd pairs start as
// the even ones: the refinement for the eye sets each column's entries apart.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "convert/optimised/color_fitting.h"
#include "convert/optimised/line_dither.h"
#include "convert/optimised/shown_color.h"

namespace tavelin {

struct ColumnColors {
    std::array<std::array<LinearRgb, 4>, 4> column{};  // column x & 3: its four colours
};

// The columns fitted to samples (with their linear values), then each of the
// first kept colours put into every column so that a flat of it shows exactly.
[[nodiscard]] ColumnColors fit_column_colors(const std::vector<WeightedColor>& samples,
                                             const std::vector<LinearRgb>& linear, const std::vector<Rgb12>& kept);

// The real 16-entry palette of the columns.
[[nodiscard]] Palette16 palette_of_columns(const ColumnColors& colors);

// The 16 mixes of the even (odd 0) or odd (1) pairs: mix 4 i + j shows the
// first column's colour i beside the second's colour j. A mix of one hardware
// colour twice has that colour's word; others have none.
[[nodiscard]] Palette16 pair_mixes(const ColumnColors& colors, std::size_t odd);

// What choosing each of those mixes costs for its stripe.
[[nodiscard]] EntryPenalty stripe_penalties(const ColumnColors& colors, std::size_t odd);

// The two entries (first column's, second column's) showing mix m of an even or odd pair.
[[nodiscard]] inline std::array<std::size_t, 2> entries_of_mix(std::size_t m, std::size_t odd) {
    return odd ? std::array<std::size_t, 2>{m / 4, 4 + m % 4} : std::array<std::size_t, 2>{8 + m / 4, 12 + m % 4};
}

}  // namespace tavelin
