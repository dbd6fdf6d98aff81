// Fitting the colours of 200 screen lines into at most 16 (or 8) 640-mode palettes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/common/palette_tables.h"
#include "core/outcome.h"

namespace tavelin {

// The distinct colour indices of one column group of a line, ascending.
struct GroupColors {
    std::uint8_t count = 0;  // 1 to 4
    std::array<std::uint8_t, 4> colors{};
};
// The four column groups of one line (see mode640_lines.h).
using LineGroupColors = std::array<GroupColors, 4>;
// Record y describes screen line y of one field.
using FieldLineColors = std::array<LineGroupColors, screen_lines>;

// In 640 mode slot s of column group g of a palette is slot g * 4 + s of its
// PaletteSlots; used slots come first in a group, -1 marks the free ones.
inline constexpr std::int16_t free_slot = -1;

// Assigns every line of the field a palette, first fit in line order, filling
// palettes afresh: slots, count and control bytes 0-199 (the others zero, bit
// 7 not set). The limit is 16 palettes, 8 for a half screen; beyond it the
// outcome is result_not_applicable (the stage declines quietly).
[[nodiscard]] Outcome pack_line_palettes_640(LinePalettes& palettes, const FieldLineColors& field, bool half_screen);

}  // namespace tavelin
