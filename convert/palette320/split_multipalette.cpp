#include "convert/palette320/split_multipalette.h"

#include <optional>

#include "convert/palette320/multipalette_common.h"
#include "convert/palette320/multipalette_lines.h"
#include "convert/palette320/multipalette_screen.h"
#include "convert/common/quantized_palette.h"
#include "image/shr_screen.h"

namespace tavelin {

namespace {

using R = ConversionResult;
using Outcome = MultipaletteOutcome;


// The file holds the lower half first (its bottom line first), then the upper half.
struct HalfLists {
    LineColorSet lower;  // record y: picture line 200 + y
    LineColorSet upper;  // record y: picture line y
};

std::optional<Outcome> list_half(BmpReader& reader, ConversionRun& run, std::size_t row_bytes,
                                 LineColorSet& lines) {
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        if (!read_320_row(reader, run, row_bytes)) return failed(R::result_input_error);
        if (!collect_line_colors(run, run.row_buffer.data(), lines[static_cast<std::size_t>(y)]))
            return gave_up(too_many_line_colors);
    }
    return std::nullopt;
}

// Reads the next 200 rows into work_screen_1 through the current palettes.
bool pack_half(BmpReader& reader, ConversionRun& run, std::size_t row_bytes) {
    std::uint8_t* row = run.row_buffer.data();
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        if (!read_320_row(reader, run, row_bytes)) return false;
        map_line_to_palette(run, row, run.scb_table[static_cast<std::size_t>(y)]);
        put_screen_line(row, run.work_screen_1, y);
    }
    return true;
}

// The lower half's screen is written before the upper half's assignment
// replaces its palettes.
Outcome convert_halves(BmpReader& reader, ConversionRun& run, std::size_t row_bytes) {
    build_quantized_palette(run, run.settings.mode320_threshold);
    HalfLists lists;
    if (auto stop = list_half(reader, run, row_bytes, lists.lower)) return *stop;
    if (auto stop = list_half(reader, run, row_bytes, lists.upper)) return *stop;
    if (assign_line_palettes(run, lists.lower) != 0) return gave_up(too_many_palettes);

    OutputGuard guard;
    BinaryFile* bottom = guard.create(run.names.bottom_half_path);
    if (!bottom) return failed(R::result_output_error);
    if (!reread_input(reader, run) || !pack_half(reader, run, row_bytes)) return failed(R::result_input_error);
    if (!finish_multipalette_file(run, guard, bottom)) return failed(R::result_output_error);

    if (assign_line_palettes(run, lists.upper) != 0) return gave_up(too_many_palettes);
    BinaryFile* top = guard.create(run.names.top_half_path);
    if (!top) return failed(R::result_output_error);
    if (!pack_half(reader, run, row_bytes)) return failed(R::result_input_error);
    reader.close();
    if (!finish_multipalette_file(run, guard, top)) return failed(R::result_output_error);

    guard.keep();
    run.out << "4HT Mode320 Color MultiPalette " << run.names.top_half_path << " created.\n";
    run.out << "4HB Mode320 Color MultiPalette " << run.names.bottom_half_path << " created.\n";
    if (row_bytes == 640) run.out << "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
    return {R::result_ok, nullptr};
}

}  // namespace

ConversionResult convert_split_multipalette(ConversionRun& run, BmpReader& reader, std::size_t row_bytes) {
    run.out << "Split Multipalette in progress...\n";
    const Outcome outcome = convert_halves(reader, run, row_bytes);
    reader.close();
    // Of the sizes split, the 3200-colour stage takes 640 x 400 only.
    return conclude(run, outcome, row_bytes == 640);
}

}  // namespace tavelin
