#include "convert/truecolor/reduced_palette.h"

namespace tavelin {

namespace {

// Spreads neighbouring colours over the slots (a multiplicative hash).
std::size_t first_slot(std::uint32_t rgb) {
    static_assert(reduced_palette_slots == 512);
    return static_cast<std::size_t>((rgb * 2654435761u) >> 23);
}

}  // namespace

std::int16_t find_or_add_color(ReducedPalette& palette, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Every pixel of the picture asks: one slot search instead of a walk
    // through up to 256 entries. The entries stay in order of first appearance,
    // the index order the file needs.
    std::uint8_t* table = palette.reduced_palette.data();
    const std::uint32_t rgb = std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
    std::size_t s = first_slot(rgb);
    for (; palette.slots[s] != 0; s = (s + 1) % reduced_palette_slots) {
        const std::int16_t i = static_cast<std::int16_t>(palette.slots[s] - 1);
        const std::uint8_t* entry = table + 4 * i;
        if (entry[0] == blue && entry[1] == green && entry[2] == red) return i;
    }
    if (palette.color_count >= reduced_palette_capacity) return reduced_palette_full;
    std::uint8_t* entry = table + 4 * palette.color_count;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    palette.slots[s] = static_cast<std::uint16_t>(palette.color_count + 1);
    return palette.color_count++;
}

}  // namespace tavelin
