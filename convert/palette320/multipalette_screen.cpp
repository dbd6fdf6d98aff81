/*
 * Turns rows of colour indices into 4-bit slots and then assembles the finished screen. Packing a
 * row asks for its palette's index-to-slot table, which is built on the first request and reused
 * for later rows. The palettes and control bytes come from the line assignment, which must stay
 * unchanged from the first packed row until the screen is made.
 */
#include "convert/palette320/multipalette_screen.h"

#include <array>

#include "convert/palette320/row_runs.h"

namespace tavelin {

const IndexSlots& SlotTables::slots_of(std::size_t palette) {
    IndexSlots& table = tables_[palette];
    if (built_[palette]) return table;
    built_[palette] = true;
    // Colours the palette lacks read as slot 0; the assignment never leaves one out.
    std::array<std::uint8_t, 256> slot_of{};
    const PaletteSlots& slots = palette_tables_.palettes.slots[palette];
    // Used slots come first, so the first -1 ends the palette.
    for (std::size_t s = 0; s < slots.size() && slots[s] >= 0; ++s)
        slot_of[static_cast<std::size_t>(slots[s])] = static_cast<std::uint8_t>(s);
    // If index 7 has canonical colour 3 and slot 5 holds colour 3, entry 7 becomes 5.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = slot_of[palette_tables_.colors.canonical[i]];
    return table;
}

void map_line_to_palette(std::uint8_t* row, int palette, SlotTables& tables) {
    const IndexSlots& slot_of = tables.slots_of(static_cast<std::size_t>(palette));
    pack_row_pairs(row, slot_of);
}

namespace {

PaletteBlock palette_block(bool source_colors, const PaletteTables& tables, std::size_t palette) {
    const IndexColors& colors = tables.colors;
    const LinePalettes& palettes = tables.palettes;
    PaletteBlock block{};
    if (palette >= palettes.count) return block;
    const PaletteSlots& slots = palettes.slots[palette];
    for (std::size_t s = 0; s < slots.size() && slots[s] >= 0; ++s) {
        const auto v = static_cast<std::size_t>(slots[s]);
        std::uint8_t* word = &block[2 * s];
        // Either way v is a canonical colour, so indices folded into it show its colour, not their
        // own.
        if (source_colors) {
            put_truncated_color(word, &colors.source[4 * v]);
        } else {
            const std::uint8_t* q = &colors.quantized[4 * v];  // blue, green, red as 4-bit levels
            put_color_word(word, q[2], q[1], q[0]);
        }
    }
    return block;
}

}  // namespace

ScreenFile multipalette_screen(const ConversionRun& run, const PaletteTables& tables, const Plane& pixels) {
    ScreenFile screen = ScreenFile::of_pixels(pixels);
    // These bytes must name the palettes the pixels were packed through, as a slot number means
    // nothing without its palette.
    screen.control = tables.palettes.scb;
    const bool source_colors = run.settings.mode320_source_colors;
    for (std::size_t p = 0; p < palette_count_in_file; ++p)
        screen.palettes[p] = palette_block(source_colors, tables, p);
    return screen;
}

}  // namespace tavelin
