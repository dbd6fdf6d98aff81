#include "convert/palette320/multipalette_stage.h"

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


// Line lists of the first field (the only one of a 200-line picture) and of
// the second field of a 400-line picture.
struct FieldLists {
    LineColorSet first;
    LineColorSet second;
};

struct Picture {
    std::size_t row_bytes = 320;
    bool two_fields = false;
};

// Rows arrive bottom first; of a 400-line picture the odd line of each pair
// comes first, so it belongs to the first field.
std::optional<Outcome> take_census(BmpReader& reader, ConversionRun& run, const Picture& pic,
                                   FieldLists& lists) {
    const std::uint8_t* row = run.row_buffer.data();
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        const auto line = static_cast<std::size_t>(y);
        if (!read_320_row(reader, run, pic.row_bytes)) return failed(R::result_input_error);
        if (!collect_line_colors(run, row, lists.first[line])) return gave_up(too_many_line_colors);
        if (!pic.two_fields) continue;
        if (!read_320_row(reader, run, pic.row_bytes)) return failed(R::result_input_error);
        if (!collect_line_colors(run, row, lists.second[line])) return gave_up(too_many_line_colors);
    }
    return std::nullopt;
}

// One pass over the whole picture that packs the rows of one field (0: the
// first row of each pair, 1: the second) into work_screen_1; the other rows are
// read and dropped.
bool pack_field(BmpReader& reader, ConversionRun& run, const Picture& pic, int field) {
    std::uint8_t* row = run.row_buffer.data();
    const int rows_per_line = pic.two_fields ? 2 : 1;
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (int r = 0; r < rows_per_line; ++r) {
            if (!read_320_row(reader, run, pic.row_bytes)) return false;
            if (r != field) continue;
            map_line_to_palette(run, row, run.scb_table[static_cast<std::size_t>(y)]);
            put_screen_line(row, run.work_screen_1, y);
        }
    }
    return true;
}

void print_created(ConversionRun& run, const Picture& pic) {
    run.out << "SHR Mode320 Color MultiPalette " << run.names.shr_path << " created.\n";
    if (pic.two_fields) {
        run.out << "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";
        run.out << "VOC Mode320 Color MultiPalette " << run.names.vox_path << " created.\n";
    }
    if (pic.row_bytes == 640) run.out << "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
}

// Census, then one pass per field; the palettes of the first field are
// written out before the second field's assignment replaces them.
Outcome convert_fields(BmpReader& reader, ConversionRun& run, const Picture& pic) {
    FieldLists lists;
    build_quantized_palette(run, run.settings.mode320_threshold);
    if (auto stop = take_census(reader, run, pic, lists)) return *stop;
    if (assign_line_palettes(run, lists.first) != 0) return gave_up(too_many_palettes);

    OutputGuard guard;
    BinaryFile* first = guard.create(pic.two_fields ? run.names.vox_path : run.names.shr_path);
    if (!first) return failed(R::result_output_error);
    if (!reread_input(reader, run) || !pack_field(reader, run, pic, 0)) return failed(R::result_input_error);
    if (!pic.two_fields) reader.close();
    if (!finish_multipalette_file(run, guard, first)) return failed(R::result_output_error);

    if (pic.two_fields) {
        if (assign_line_palettes(run, lists.second) != 0) return gave_up(too_many_palettes);
        BinaryFile* shr = guard.create(run.names.shr_path);
        if (!shr) return failed(R::result_output_error);
        if (!reread_input(reader, run) || !pack_field(reader, run, pic, 1)) return failed(R::result_input_error);
        reader.close();
        if (!finish_multipalette_file(run, guard, shr)) return failed(R::result_output_error);
    }
    guard.keep();
    print_created(run, pic);
    return {R::result_ok, nullptr};
}

}  // namespace

ConversionResult convert_multipalette_320(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_256_color_input(reader, run)) return *r;
    const BmpHeader& h = run.header;

    const Picture pic{h.row_bytes(), h.height == 400};
    // The 3200-colour stage takes 320 x 200 and 640 x 400 only.
    const bool brooks_size = (h.width == 320) == (h.height == 200);
    run.out << "Multipalette mode320 in progress...\n";
    const Outcome outcome = convert_fields(reader, run, pic);
    reader.close();
    return conclude(run, outcome, brooks_size);
}

}  // namespace tavelin
