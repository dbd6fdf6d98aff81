// Packing rows through their line's palette, and the multipalette screen: the
// pixel plane, one control byte per line naming its palette, then the 16
// palettes (the same layout as a single-palette screen).
#pragma once

#include <array>
#include <cstdint>

#include "convert/common/stage_work.h"
#include "convert/common/palette_tables.h"
#include "core/conversion_run.h"

namespace tavelin {

// The slot of each colour index in one of the palettes, the index's canonical
// colour folded in. Built for a palette when a line first packs through it,
// as the palettes do not change while the rows are packed; one set serves one
// pass over the rows, and the tables it reads must outlive it.
using IndexSlots = std::array<std::uint8_t, 256>;

class SlotTables {
public:
    explicit SlotTables(const PaletteTables& tables) : palette_tables_(tables) {}
    [[nodiscard]] const IndexSlots& slots_of(std::size_t palette);

private:
    const PaletteTables& palette_tables_;
    std::array<IndexSlots, 16> tables_;  // filled when built_
    std::array<bool, 16> built_{};
};

// Packs a 320-pixel row in place into 160 bytes of 4-bit slots of palette
// `palette` of the tables' palettes, each pixel taken through its canonical colour.
void map_line_to_palette(std::uint8_t* row, int palette, SlotTables& tables);

// The screen of these pixels, the palettes' control bytes and the 16 palettes
// (those from palettes.count on all zero). Colours are the 4-bit quantized
// ones, or with mode320_source_colors the colour-table entries truncated to 4 bits.
[[nodiscard]] ScreenFile multipalette_screen(const ConversionRun& run, const PaletteTables& tables,
                                             const Plane& pixels);

}  // namespace tavelin
