#include "convert/palette320/multipalette_lines.h"

#include <algorithm>

#include "core/messages.h"

namespace tavelin {

namespace {

constexpr int slots_per_palette = 16;

bool in_list(const LineColorList& line, std::int16_t colour) {
    const auto end = line.colors.begin() + line.count;
    return std::find(line.colors.begin(), end, colour) != end;
}

bool in_slots(const PaletteSlots& palette, int used, std::uint8_t colour) {
    return std::find(palette.begin(), palette.begin() + used, colour) != palette.begin() + used;
}

// True when the palette takes the line, unchanged or by filling empty slots
// with the colours it lacks (in list order, from the first empty slot on).
bool palette_takes_line(PaletteSlots& palette, const LineColorList& line) {
    int matched = 0;
    int empty = 0;
    int first_empty = slots_per_palette;
    for (int s = 0; s < slots_per_palette; ++s) {
        if (palette[s] < 0) {
            ++empty;
            if (first_empty == slots_per_palette) first_empty = s;
        } else if (in_list(line, palette[s])) {
            ++matched;
        }
    }
    if (matched == line.count) return true;
    if (matched + empty < line.count) return false;
    int next = first_empty;
    for (int i = 0; i < line.count; ++i) {
        const std::uint8_t colour = line.colors[i];
        if (!in_slots(palette, first_empty, colour)) palette[next++] = colour;
    }
    return true;
}

}  // namespace

bool collect_line_colors(const ConversionRun& run, const std::uint8_t* row, LineColorList& record) {
    std::array<std::uint16_t, 256> counts{};
    for (int x = 0; x < 320; ++x) ++counts[run.canonical_color[row[x]]];
    int found = 0;
    for (int c = 0; c < 256; ++c) {
        if (counts[c] == 0) continue;
        if (found == max_line_colors) return false;
        record.colors[found++] = static_cast<std::uint8_t>(c);
    }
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
        int chosen = -1;
        for (int p = 0; p < run.palette_count && chosen < 0; ++p)
            if (palette_takes_line(run.palette_table[p], line)) chosen = p;
        if (chosen < 0) {
            ++run.palette_count;
            if (run.palette_count > limit) return Outcome::gave_up(msg::too_many_palettes);
            chosen = run.palette_count - 1;
            std::copy_n(line.colors.begin(), line.count, run.palette_table[chosen].begin());
        }
        run.scb_table[y] = static_cast<std::uint8_t>(chosen);
    }
    return {};
}

}  // namespace tavelin
