#include "convert/truecolor/reduced_palette.h"

namespace tavelin {

std::int16_t find_or_add_color(ReducedPalette& palette, std::uint8_t red, std::uint8_t green,
                               std::uint8_t blue) {
    std::uint8_t* table = palette.reduced_palette.data();
    // A plain linear search: at most 256 entries, and the order of first
    // appearance is the index order the file needs.
    for (std::int16_t i = 0; i < palette.color_count; ++i) {
        const std::uint8_t* entry = table + 4 * i;
        if (entry[0] == blue && entry[1] == green && entry[2] == red) return i;
    }
    if (palette.color_count >= reduced_palette_capacity) return reduced_palette_full;
    std::uint8_t* entry = table + 4 * palette.color_count;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    return palette.color_count++;
}

}  // namespace tavelin
