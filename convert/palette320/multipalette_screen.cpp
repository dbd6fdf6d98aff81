#include "convert/palette320/multipalette_screen.h"

#include <array>

namespace tavelin {

void map_line_to_palette(const ConversionRun& run, std::uint8_t* row, int palette) {
    std::array<std::uint8_t, 256> slot_of{};
    const PaletteSlots& slots = run.palette_table[static_cast<std::size_t>(palette)];
    for (std::size_t s = 0; s < slots.size() && slots[s] >= 0; ++s)
        slot_of[static_cast<std::size_t>(slots[s])] = static_cast<std::uint8_t>(s);
    // Byte k is written only after pixels 2k and 2k + 1 have been read.
    for (std::size_t k = 0; k < screen_line_bytes; ++k) {
        const std::uint8_t left = slot_of[run.canonical_color[row[2 * k]]];
        const std::uint8_t right = slot_of[run.canonical_color[row[2 * k + 1]]];
        row[k] = static_cast<std::uint8_t>((left << 4) | right);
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
