#include "convert/grey/dither_palette.h"

#include "convert/grey/grey_palette.h"

namespace tavelin {

DitherGreyTable plain_dither_grey_table() {
    DitherGreyTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto level = static_cast<std::uint8_t>(5 * (i % 4));
        table[i] = Level3{level, level, level};
    }
    return table;
}

void build_dither_palette(DitherGreyTable& table, char tint, PaletteBlock& palette) {
    const TintOffsets offset = tint_offsets(tint);
    for (Level3& c : table) {
        c.red = tinted_level(c.red, offset[0]);
        c.green = tinted_level(c.green, offset[1]);
        c.blue = tinted_level(c.blue, offset[2]);
    }
    for (int place = 0; place < 4; ++place) {
        for (int v = 0; v < 4; ++v) {
            const Level3& c = table[static_cast<std::size_t>(4 * place + v)];
            const auto colour = static_cast<std::size_t>(dither_group_base(place) + v);
            put_color_word(&palette[2 * colour], c.red, c.green, c.blue);
        }
    }
}

}  // namespace tavelin
