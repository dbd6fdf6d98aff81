// The per-line colour lists of a multipalette screen and the packing of those
// lists into at most 16 palettes of 16 slots.
#pragma once

#include <array>
#include <cstdint>

#include "convert/common/palette_tables.h"
#include "core/outcome.h"

namespace tavelin {

inline constexpr int max_line_colors = 16;

// The canonical colours one screen line uses, in ascending order.
struct LineColorList {
    std::uint8_t count = 0;  // 1 to 16
    std::array<std::uint8_t, max_line_colors> colors{};
};

// Record y describes screen line y.
using LineColorSet = std::array<LineColorList, screen_lines>;

// Fills record with the distinct canonical colours (colors.canonical) of a
// 320-pixel row; false when the row has more than 16 of them.
[[nodiscard]] bool collect_line_colors(const IndexColors& colors, const std::uint8_t* row, LineColorList& record);

// First fit, line 0 first: each line takes the first palette in use that
// already holds all its colours or has empty slots enough for those it lacks,
// else a new palette. Fills palettes afresh. Gives up (too many colours in
// palette) when more than 16 palettes (8 for a half screen) would be needed.
[[nodiscard]] Outcome assign_line_palettes(LinePalettes& palettes, const LineColorSet& lines, bool half_screen);

}  // namespace tavelin
