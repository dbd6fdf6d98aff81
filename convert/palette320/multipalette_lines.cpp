#include "convert/palette320/multipalette_lines.h"

#include <algorithm>

#include "convert/palette320/color_marks.h"
#include "convert/palette320/row_runs.h"
#include "core/messages.h"

namespace tavelin {

namespace {

constexpr int slots_per_palette = 16;

// The colours of a line as a set of 256 bits, so that a palette slot asks
// whether the line holds its colour with one bit test.
using ColourBits = std::array<std::uint64_t, 4>;

ColourBits bits_of(const LineColorList& line) {
    ColourBits bits{};
    for (int i = 0; i < line.count; ++i)
        bits[line.colors[static_cast<std::size_t>(i)] >> 6] |= std::uint64_t{1}
                                                               << (line.colors[static_cast<std::size_t>(i)] & 63);
    return bits;
}

bool in_list(const ColourBits& line, std::int16_t colour) {
    return (line[static_cast<std::size_t>(colour) >> 6] >> (colour & 63) & 1) != 0;
}

// A palette being filled: its slots, and the same colours as a set of bits
// with their number, so that whether it holds a colour of the line is one
// bit test. Used slots come first and hold distinct colours.
struct FillingPalette {
    PaletteSlots& slots;
    ColourBits& bits;
    int& used;
};

// True when the palette takes the line, unchanged or by filling empty slots
// with the colours it lacks (in list order, from the first empty slot on).
bool palette_takes_line(const FillingPalette& palette, const LineColorList& line, const ColourBits& line_bits) {
    // Held whole: four word tests. A full palette takes nothing more.
    std::uint64_t lacking = 0;
    for (std::size_t w = 0; w < line_bits.size(); ++w) lacking |= line_bits[w] & ~palette.bits[w];
    if (lacking == 0) return true;
    if (palette.used == slots_per_palette) return false;
    int matched = 0;
    for (std::size_t i = 0; i < line.count; ++i) matched += in_list(palette.bits, line.colors[i]) ? 1 : 0;
    if (matched + (slots_per_palette - palette.used) < line.count) return false;
    for (std::size_t i = 0; i < line.count; ++i) {
        const std::uint8_t colour = line.colors[i];
        if (in_list(palette.bits, colour)) continue;
        palette.slots[static_cast<std::size_t>(palette.used++)] = colour;
    }
    for (std::size_t w = 0; w < line_bits.size(); ++w) palette.bits[w] |= line_bits[w];
    return true;
}

bool same_colors(const LineColorList& a, const LineColorList& b) {
    return a.count == b.count && std::equal(a.colors.begin(), a.colors.begin() + a.count, b.colors.begin());
}

}  // namespace

bool collect_line_colors(const IndexColors& colors, const std::uint8_t* row, LineColorList& record) {
    ColorMarks held;
    mark_row_indices(row, [&](std::uint8_t index) { held.mark(colors.canonical[index]); });
    std::size_t found = 0;
    if (!held.list(record.colors.data(), record.colors.size(), found)) return false;
    record.count = static_cast<std::uint8_t>(found);
    return true;
}

Outcome assign_line_palettes(LinePalettes& palettes, const LineColorSet& lines, bool half_screen) {
    const int limit = half_screen ? 8 : 16;
    for (auto& slots : palettes.slots) slots.fill(-1);
    palettes.scb.fill(0);
    palettes.count = 0;
    std::array<ColourBits, 16> palette_bits{};
    std::array<int, 16> palette_used{};
    const auto palette = [&](std::size_t p) {
        return FillingPalette{palettes.slots[p], palette_bits[p], palette_used[p]};
    };
    for (std::size_t y = 0; y < screen_lines; ++y) {
        const LineColorList& line = lines[y];
        // A line with the colours of the line before goes where that one went:
        // the palettes below it refused them and have not changed since, and
        // its own holds them now.
        if (y > 0 && same_colors(line, lines[y - 1])) {
            palettes.scb[y] = palettes.scb[y - 1];
            continue;
        }
        const ColourBits line_bits = bits_of(line);
        int chosen = -1;
        for (int p = 0; p < palettes.count && chosen < 0; ++p)
            if (palette_takes_line(palette(static_cast<std::size_t>(p)), line, line_bits)) chosen = p;
        if (chosen < 0) {
            ++palettes.count;
            if (palettes.count > limit) return Outcome::gave_up(msg::too_many_palettes);
            chosen = palettes.count - 1;
            const auto c = static_cast<std::size_t>(chosen);
            std::copy_n(line.colors.begin(), line.count, palettes.slots[c].begin());
            palette_bits[c] = line_bits;
            palette_used[c] = line.count;
        }
        palettes.scb[y] = static_cast<std::uint8_t>(chosen);
    }
    return {};
}

}  // namespace tavelin
