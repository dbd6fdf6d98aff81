#include "convert/color640/palette_packing_640.h"

#include <algorithm>

namespace tavelin {

namespace {

bool holds(const GroupColors& line, std::int16_t color) {
    const auto end = line.colors.begin() + line.count;
    return color != free_slot && std::find(line.colors.begin(), end, color) != end;
}

bool group_has(const PaletteSlots& palette, int group, std::uint8_t color) {
    for (int s = 0; s < 4; ++s)
        if (palette[static_cast<std::size_t>(group * 4 + s)] == color) return true;
    return false;
}

enum class Fit { no, contains, absorbs };

Fit fit_line(const PaletteSlots& palette, const LineGroupColors& line) {
    bool contains = true, absorbs = true;
    for (int g = 0; g < 4; ++g) {
        int free = 0, hits = 0;
        for (int s = 0; s < 4; ++s) {
            const std::int16_t slot = palette[static_cast<std::size_t>(g * 4 + s)];
            if (slot == free_slot) ++free;
            else if (holds(line[static_cast<std::size_t>(g)], slot)) ++hits;
        }
        if (hits != line[static_cast<std::size_t>(g)].count) contains = false;
        if (hits + free < line[static_cast<std::size_t>(g)].count) absorbs = false;
    }
    return contains ? Fit::contains : absorbs ? Fit::absorbs : Fit::no;
}

// Appends the line's colours that a group lacks behind the group's used slots.
void absorb_line(PaletteSlots& palette, const LineGroupColors& line) {
    for (int g = 0; g < 4; ++g) {
        int next = 0;
        while (next < 4 && palette[static_cast<std::size_t>(g * 4 + next)] != free_slot) ++next;
        for (int i = 0; i < line[static_cast<std::size_t>(g)].count; ++i)
            if (!group_has(palette, g, line[static_cast<std::size_t>(g)].colors[static_cast<std::size_t>(i)]))
                palette[static_cast<std::size_t>(g * 4 + next++)] =
                    line[static_cast<std::size_t>(g)].colors[static_cast<std::size_t>(i)];
    }
}

bool same_colors(const LineGroupColors& a, const LineGroupColors& b) {
    for (std::size_t g = 0; g < 4; ++g) {
        if (a[g].count != b[g].count) return false;
        if (!std::equal(a[g].colors.begin(), a[g].colors.begin() + a[g].count, b[g].colors.begin())) return false;
    }
    return true;
}

}  // namespace

Outcome pack_line_palettes_640(LinePalettes& palettes, const FieldLineColors& field, bool half_screen) {
    const std::uint16_t limit = half_screen ? 8 : 16;
    for (auto& slots : palettes.slots) slots.fill(free_slot);
    palettes.scb.fill(0);
    palettes.count = 0;

    for (int y = 0; y < static_cast<int>(screen_lines); ++y) {
        const LineGroupColors& line = field[static_cast<std::size_t>(y)];
        auto& scb = palettes.scb[static_cast<std::size_t>(y)];
        // A line with the colours of the line before goes where that one went:
        // the palettes below it refused them and have not changed since, and
        // its own holds them now.
        if (y > 0 && same_colors(line, field[static_cast<std::size_t>(y) - 1])) {
            scb = palettes.scb[static_cast<std::size_t>(y) - 1];
            continue;
        }

        // The lowest palette that holds the line or has room for it wins.
        bool placed = false;
        for (std::uint16_t p = 0; p < palettes.count && !placed; ++p) {
            const Fit fit = fit_line(palettes.slots[p], line);
            if (fit == Fit::absorbs) absorb_line(palettes.slots[p], line);
            if (fit != Fit::no) {
                scb = static_cast<std::uint8_t>(p);
                placed = true;
            }
        }
        if (placed) continue;

        if (++palettes.count > limit) return ConversionResult::result_not_applicable;
        const std::uint16_t p = palettes.count - 1;
        absorb_line(palettes.slots[p], line);  // an empty palette takes the colours in order
        scb = static_cast<std::uint8_t>(p);
    }
    return {};
}

}  // namespace tavelin
