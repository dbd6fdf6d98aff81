// The standard screen made for the best-looking dithered result: up to 16
// palettes of 16 colours, each line choosing one by its control byte, in 320
// mode (any of the 16 colours a pixel) or 640 mode (each pixel of a group of
// four one of its own column's four: entries 8-11, 12-15, 0-3, 4-7, so
// dithering across the columns mixes colours the palette does not hold).
//
// The palettes are fitted over the whole field: lines start in 16 bands,
// each band's colours are fitted (k-means in Oklab), every line moves to the
// palette that serves it best, and the palettes are fitted again. A 320-mode
// palette spends two entries on dither partners; a 640-mode palette gives the
// two columns of a pixel pair four close colours each, fitted so that their 16
// mixes serve the lines (column_colors_640.h). Then the field is dithered and
// refined for the eye, with the palettes' entries refitted to it. A field
// whose lines each hold few enough hardware colours, and that pack into 16
// palettes, is written exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "convert/optimised/line_dither.h"
#include "convert/optimised/screen_field.h"

namespace tavelin {

// The screen of a field whose lines each hold at most 16 (640 mode: 4) hardware
// colours and pack into 16 palettes, every pixel exact; nothing otherwise.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> exact_screen(const ScreenField& field, bool mode640);

// The 32768 bytes of the screen file of one field, 320 wide in 320 mode, 640
// wide in 640 mode.
[[nodiscard]] std::vector<std::uint8_t> convert_field_palettes(const ScreenField& field, Dither dither, bool mode640);

// The 640-mode screen of a 320-wide picture, from its field seen at 320 width
// and drawn at 640 (each pixel doubled): dithered by pixel pairs, as it will
// be seen (not tried for exactness).
[[nodiscard]] std::vector<std::uint8_t> convert_pairs_640(const ScreenField& seen, const ScreenField& drawn,
                                                          Dither dither);

}  // namespace tavelin
