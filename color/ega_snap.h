// Snapping colours to the 64 colours of the EGA palette.
#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

// Entry i: red, green, blue, each 0, 85, 170 or 255, in EGA index order.
extern const std::array<std::array<std::uint8_t, 3>, 64> ega_palette_64;

// Index (0-63) of the EGA colour the three channels snap to.
[[nodiscard]] std::int16_t nearest_ega_color(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Which colour table a snap is meant for; the selector decides how many entries
// are rewritten.
enum EgaPaletteSelector : std::int16_t {
    ega_sixteen_color_table = 0,  // the 16-colour stage's own table: always 16 entries
    ega_bmp_palette = 1,          // the input's colour table: count entries
    ega_reduced_palette = 2,      // the true-colour reduction's table: count entries
};

// Rewrites the 4-byte entries (blue, green, red, reserved) of table in place.
// Nothing changes unless count is 16 or 256 and the selector is one of the above.
void snap_palette_to_ega(std::uint8_t* table, std::int16_t selector, std::int16_t count);

// Rewrites a row of blue, green, red pixels in place; only lengths 960 and 1920
// are rewritten.
void snap_rgb_row_to_ega(std::uint8_t* row, std::int16_t length);

}  // namespace tavelin
