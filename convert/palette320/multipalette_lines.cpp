#include "convert/palette320/multipalette_lines.h"

#include <algorithm>
#include <cstring>

#include "convert/palette320/color_marks.h"
#include "core/messages.h"

namespace tavelin {

namespace {

constexpr int slots_per_palette = 16;

// The colours of a line as a set of 256 bits, so that a palette slot asks
// whether the line holds its colour with one bit test.
using ColourBits = std::array<std::uint64_t, 4>;

ColourBits bits_of(const LineColorList& line) {
    ColourBits bits{};
    for (int i = 0; i < line.count; ++i) bits[line.colors[static_cast<std::size_t>(i)] >> 6] |= std::uint64_t{1} << (line.colors[static_cast<std::size_t>(i)] & 63);
    return bits;
}

bool in_list(const ColourBits& line, std::int16_t colour) {
    return (line[static_cast<std::size_t>(colour) >> 6] >> (colour & 63) & 1) != 0;
}

bool in_slots(const PaletteSlots& palette, int used, std::uint8_t colour) {
    return std::find(palette.begin(), palette.begin() + used, colour) != palette.begin() + used;
}

// True when the palette takes the line, unchanged or by filling empty slots
// with the colours it lacks (in list order, from the first empty slot on).
bool palette_takes_line(PaletteSlots& palette, const LineColorList& line, const ColourBits& line_bits) {
    int matched = 0;
    int empty = 0;
    int first_empty = slots_per_palette;
    for (int s = 0; s < slots_per_palette; ++s) {
        const std::int16_t slot = palette[static_cast<std::size_t>(s)];
        if (slot < 0) {
            ++empty;
            if (first_empty == slots_per_palette) first_empty = s;
        } else if (in_list(line_bits, palette[static_cast<std::size_t>(s)])) {
            ++matched;
        }
    }
    if (matched == line.count) return true;
    if (matched + empty < line.count) return false;
    auto next = static_cast<std::size_t>(first_empty);
    for (std::size_t i = 0; i < line.count; ++i) {
        const std::uint8_t colour = line.colors[i];
        if (!in_slots(palette, first_empty, colour)) palette[next++] = colour;
    }
    return true;
}

}  // namespace

bool collect_line_colors(const ConversionRun& run, const std::uint8_t* row, LineColorList& record) {
    ColorMarks held;
    // Eight pixels from one load; which byte is which does not matter, as
    // every one of them is marked.
    static_assert(320 % sizeof(std::uint64_t) == 0);
    for (std::size_t x = 0; x < 320; x += sizeof(std::uint64_t)) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, sizeof eight);
        for (std::size_t k = 0; k < sizeof eight; ++k, eight >>= 8) held.mark(run.canonical_color[eight & 0xFF]);
    }
    std::size_t found = 0;
    if (!held.list(record.colors.data(), record.colors.size(), found)) return false;
    record.count = static_cast<std::uint8_t>(found);
    return true;
}

Outcome assign_line_palettes(ConversionRun& run, const LineColorSet& lines) {
    const int limit = run.settings.split_output == 1 ? 8 : 16;
    for (auto& palette : run.palette_table) palette.fill(-1);
    run.scb_table.fill(0);
    run.palette_count = 0;
    for (std::size_t y = 0; y < screen_lines; ++y) {
        const LineColorList& line = lines[y];
        const ColourBits line_bits = bits_of(line);
        int chosen = -1;
        for (int p = 0; p < run.palette_count && chosen < 0; ++p)
            if (palette_takes_line(run.palette_table[static_cast<std::size_t>(p)], line, line_bits)) chosen = p;
        if (chosen < 0) {
            ++run.palette_count;
            if (run.palette_count > limit) return Outcome::gave_up(msg::too_many_palettes);
            chosen = run.palette_count - 1;
            std::copy_n(line.colors.begin(), line.count, run.palette_table[static_cast<std::size_t>(chosen)].begin());
        }
        run.scb_table[y] = static_cast<std::uint8_t>(chosen);
    }
    return {};
}

}  // namespace tavelin
