// Packing rows through their line's palette, and the multipalette screen: the
// pixel plane, one control byte per line naming its palette, then the 16
// palettes (the same layout as a single-palette screen).
#pragma once

#include <array>
#include <cstdint>

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The slot of each colour index in a palette of run.palette_table, the
// index's canonical colour folded in. Built for a palette when a line first
// packs through it, as the palettes do not change while the rows are packed;
// one set serves one pass over the rows.
using IndexSlots = std::array<std::uint8_t, 256>;

class SlotTables {
public:
    [[nodiscard]] const IndexSlots& slots_of(const ConversionRun& run, std::size_t palette);

private:
    std::array<IndexSlots, 16> tables_;  // filled when built_
    std::array<bool, 16> built_{};
};

// Packs a 320-pixel row in place into 160 bytes of 4-bit slots of palette
// `palette` of run.palette_table, each pixel taken through run.canonical_color.
void map_line_to_palette(const ConversionRun& run, std::uint8_t* row, int palette, SlotTables& tables);

// The screen of these pixels, run.scb_table and the 16 palettes (palettes
// from run.palette_count on are all zero). Colours are the 4-bit quantized ones,
// or with mode320_source_colors the colour-table entries truncated to 4 bits.
[[nodiscard]] ScreenFile multipalette_screen(const ConversionRun& run, const Plane& pixels);

}  // namespace tavelin
