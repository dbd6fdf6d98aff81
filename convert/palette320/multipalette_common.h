// Pieces the 320-mode stages for 256-colour pictures share: reading rows
// halved to 320 pixels, the colour table with its optional EGA snap, and the
// way a multipalette stage gives up.
#pragma once

#include <cstddef>
#include <optional>

#include "core/conversion_run.h"
#include "image/bmp_reader.h"
#include "image/output_guard.h"

namespace tavelin {

inline constexpr int bmp_palette_entries = 256;

// Opens the input of a 256-colour stage: an uncompressed 8-bit picture of one of
// the four screen sizes, with its colour table read (and snapped). Otherwise the
// stage's result: not applicable, bad size, or input error for a missing or short file.
[[nodiscard]] std::optional<ConversionResult> open_256_color_input(BmpReader& reader, ConversionRun& run);

// Reads the colour table into run.bmp_palette and snaps it to the EGA colours
// when ega_snap is set; false on a short read.
[[nodiscard]] bool load_bmp_palette(BmpReader& reader, ConversionRun& run);

// Rewinds the input for another pass: headers and colour table again, snapped
// again when ega_snap is set.
[[nodiscard]] bool reread_input(BmpReader& reader, ConversionRun& run);

// Reads the next row of row_bytes (320 or 640) into run.row_buffer; a 640-pixel
// row is halved to its left pixels. False on a short read.
[[nodiscard]] bool read_320_row(BmpReader& reader, ConversionRun& run, std::size_t row_bytes);

// Writes the multipalette screen to a file made by the guard and closes it;
// false when a write or the close failed.
[[nodiscard]] bool finish_multipalette_file(ConversionRun& run, OutputGuard& guard, BinaryFile* file);

inline constexpr const char* too_many_line_colors = "Too many colors per line.";
inline constexpr const char* too_many_palettes = "Too many colors in palette.";

// How a multipalette pass ended: a result, or giving up for a reason.
struct MultipaletteOutcome {
    ConversionResult result = ConversionResult::result_ok;
    const char* give_up_reason = nullptr;
};

constexpr MultipaletteOutcome failed(ConversionResult result) { return {result, nullptr}; }
constexpr MultipaletteOutcome gave_up(const char* reason) {
    return {ConversionResult::result_not_applicable, reason};
}

// Prints the reason and what happens next. When the 3200-colour stage takes the
// picture's size the cascade goes on (result_not_applicable); otherwise it stops
// with result_no_brooks_size.
[[nodiscard]] ConversionResult give_up(ConversionRun& run, const char* reason, bool brooks_takes_size);

// Finishes a stage pass: the result as it stands, or the give-up lines and result.
[[nodiscard]] ConversionResult conclude(ConversionRun& run, const MultipaletteOutcome& outcome,
                                        bool brooks_takes_size);

}  // namespace tavelin
