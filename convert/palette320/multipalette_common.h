// Pieces the 320-mode stages for 256-colour pictures share: the colour table
// with its optional EGA snap and passes over the input again.
#pragma once

#include <cstddef>

#include "core/conversion_run.h"
#include "core/outcome.h"
#include "read/bmp_reader.h"

namespace tavelin {

inline constexpr int bmp_palette_entries = 256;

// Opens the input of a 256-colour stage, its headers read into header: an
// uncompressed 8-bit picture of one of the four screen sizes, with its colour
// table read (and snapped). Otherwise the stage's result: not applicable, bad
// size, or input error for a missing or short file.
[[nodiscard]] Outcome open_256_color_input(BmpReader& reader, ConversionRun& run, const StagePicture& picture,
                                           BmpHeader& header);

// Reads the colour table into run.bmp_palette and snaps it to the EGA colours
// when ega_snap is set; an input error on a short read.
[[nodiscard]] Outcome load_bmp_palette(BmpReader& reader, ConversionRun& run, const BmpHeader& header);

// Goes back to the start of the input for another pass: headers and colour
// table again, snapped again when ega_snap is set.
[[nodiscard]] Outcome reread_input(BmpReader& reader, ConversionRun& run);

}  // namespace tavelin
