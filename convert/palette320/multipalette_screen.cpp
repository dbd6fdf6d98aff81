#include "convert/palette320/multipalette_screen.h"

#include <array>
#include <cstring>

namespace tavelin {

const IndexSlots& SlotTables::slots_of(const ConversionRun& run, std::size_t palette) {
    IndexSlots& table = tables_[palette];
    if (built_[palette]) return table;
    built_[palette] = true;
    // Colours the palette lacks read as slot 0; the assignment never leaves one out.
    std::array<std::uint8_t, 256> slot_of{};
    const PaletteSlots& slots = run.palette_table[palette];
    for (std::size_t s = 0; s < slots.size() && slots[s] >= 0; ++s)
        slot_of[static_cast<std::size_t>(slots[s])] = static_cast<std::uint8_t>(s);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = slot_of[run.canonical_color[i]];
    return table;
}

void map_line_to_palette(const ConversionRun& run, std::uint8_t* row, int palette, SlotTables& tables) {
    const IndexSlots& slot_of = tables.slots_of(run, static_cast<std::size_t>(palette));
    // Eight pixels a step, all read before their four bytes are written. Eight
    // that repeat the pixel before them make its byte of two equal slots again.
    constexpr std::uint64_t every_byte = 0x0101010101010101u;
    constexpr std::size_t step = sizeof(std::uint64_t);
    static_assert(320 % step == 0);
    std::uint64_t repeated = ~(std::uint64_t{row[0]} * every_byte);
    std::uint8_t run_byte = 0;
    for (std::size_t x = 0; x < 320; x += step) {
        std::uint8_t* out = row + x / 2;
        std::array<std::uint8_t, step> eight{};
        std::memcpy(eight.data(), row + x, step);
        std::uint64_t word = 0;
        std::memcpy(&word, eight.data(), step);
        if (word == repeated) {
            std::memset(out, run_byte, step / 2);
            continue;
        }
        for (std::size_t k = 0; k < step; k += 2)
            out[k / 2] = static_cast<std::uint8_t>((slot_of[eight[k]] << 4) | slot_of[eight[k + 1]]);
        repeated = std::uint64_t{eight[step - 1]} * every_byte;
        run_byte = static_cast<std::uint8_t>(slot_of[eight[step - 1]] * 0x11);
    }
}

namespace {

PaletteBlock palette_block(const ConversionRun& run, std::size_t palette) {
    PaletteBlock block{};
    if (palette >= run.palette_count) return block;
    const PaletteSlots& slots = run.palette_table[palette];
    const bool source_colors = run.settings.mode320_source_colors == 1;
    for (std::size_t s = 0; s < slots.size() && slots[s] >= 0; ++s) {
        const auto v = static_cast<std::size_t>(slots[s]);
        std::uint8_t* word = &block[2 * s];
        if (source_colors) {
            put_truncated_color(word, &run.bmp_palette[4 * v]);
        } else {
            const std::uint8_t* q = &run.quantized_palette[4 * v];  // blue, green, red as 4-bit levels
            put_color_word(word, q[2], q[1], q[0]);
        }
    }
    return block;
}

}  // namespace

ScreenFile multipalette_screen(const ConversionRun& run) {
    ScreenFile screen = ScreenFile::of_pixels(run.work_screen_1);
    screen.control = run.scb_table;
    for (std::size_t p = 0; p < palette_count_in_file; ++p) screen.palettes[p] = palette_block(run, p);
    return screen;
}

}  // namespace tavelin
