// Fitting the colours of 200 screen lines into at most 16 (or 8) 640-mode palettes.
//
// The line colours come from one field of line_group_colors, kept at the start
// of work_screen_3: 200 line records of 20 bytes, each four group records of
// 5 bytes (column group g at g * 5): a count n (1-4), then n distinct colour
// indices in ascending order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/conversion_run.h"

namespace tavelin {

inline constexpr std::size_t group_record_bytes = 5;
inline constexpr std::size_t line_record_bytes = 4 * group_record_bytes;
inline constexpr std::int16_t line_colors_field_1 = 0;
inline constexpr std::int16_t line_colors_field_2 = 4000;
static_assert(line_colors_field_2 == screen_lines * line_record_bytes);

// In 640 mode slot s of column group g of a palette is slot g * 4 + s of its
// palette_table entry; used slots come first in a group, -1 marks the free ones.
inline constexpr std::int16_t free_slot = -1;

inline constexpr std::int16_t packing_ok = 0;
inline constexpr std::int16_t packing_too_many_palettes = -1;

// Assigns every line of the field a palette, first fit in line order, filling
// run.palette_table, run.palette_count and scb_table entries 0-199 (the others
// zero, bit 7 not set). The limit is 16 palettes, 8 with split_output set.
[[nodiscard]] std::int16_t pack_line_palettes_640(ConversionRun& run, std::int16_t field_offset);

}  // namespace tavelin
