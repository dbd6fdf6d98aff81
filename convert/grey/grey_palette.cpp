#include "convert/grey/grey_palette.h"

namespace tavelin {

TintOffsets tint_offsets(char tint) {
    constexpr std::uint8_t on = 3;
    switch (tint) {
    case 'R': return {on, 0, 0};
    case 'G': return {0, on, 0};
    case 'B': return {0, 0, on};
    case 'C': return {0, on, on};
    case 'M': return {on, 0, on};
    case 'Y': return {on, on, 0};
    case 'W': return {on, on, on};
    default: return {0, 0, 0};
    }
}

PaletteBlock build_grey_palette(char tint) {
    const TintOffsets offset = tint_offsets(tint);
    PaletteBlock palette{};
    for (int j = 0; j < 16; ++j)
        put_color_word(&palette[2 * static_cast<std::size_t>(j)], tinted_level(j, offset[0]),
                       tinted_level(j, offset[1]), tinted_level(j, offset[2]));
    return palette;
}

}  // namespace tavelin
