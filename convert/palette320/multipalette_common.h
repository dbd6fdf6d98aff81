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
// table read into table (and snapped). Otherwise the stage's result: not
// applicable, bad size, or input error for a missing or short file.
[[nodiscard]] Outcome open_256_color_input(BmpReader& reader, const ConversionRun& run, const StagePicture& picture,
                                           BmpHeader& header, ColorTable& table);

// Reads the colour table into table and snaps it to the EGA colours when
// ega_snap is set; an input error on a short read.
[[nodiscard]] Outcome load_bmp_palette(BmpReader& reader, const ConversionRun& run, const BmpHeader& header,
                                       ColorTable& table);

// Goes back to the start of the input for another pass: headers and colour
// table (into table) again, snapped again when ega_snap is set.
[[nodiscard]] Outcome reread_input(BmpReader& reader, const ConversionRun& run, ColorTable& table);

}  // namespace tavelin
