// 16- and 256-colour pictures as 640-mode multipalette screens. In 640 mode each
// byte holds four 2-bit pixels and the pixel at each place of the byte picks
// from four colours of its own, so a line can be shown exactly when no column
// group needs more than four colours and the lines fit into 16 palettes.
// Otherwise the stage declines and the one-palette 320-mode stage follows.
#include "convert/color640/color640_stage.h"

#include "convert/color640/mode640_lines.h"
#include "convert/color640/palette_packing_640.h"
#include "convert/color640/split_640.h"
#include "convert/common/quantized_palette.h"
#include "image/output_guard.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// Packs the pixels of the line colours already recorded in `field` and writes
// the whole screen to file: 400-row pictures read two rows a line and pack the
// one at place `packed`.
std::optional<R> write_screen(ConversionRun& run, BmpReader& reader, OutputGuard& guard, BinaryFile& file,
                              std::size_t row_size, int rows_per_line, int packed) {
    if (!reread_palette_640(run, reader)) return R::result_input_error;
    if (!pack_screen_rows(run, reader, row_size, rows_per_line, packed)) return R::result_input_error;
    write_pixels_and_control_bytes(run, file);
    for (std::size_t p = 0; p < palette_count_in_file; ++p) {
        const PaletteBlock block = palette_block_640(run, p);
        file.write_all(block.data(), block.size());
    }
    if (!guard.finish(&file)) return R::result_output_error;
    return std::nullopt;
}

}  // namespace

ConversionResult convert_color_640(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_stage_input(reader, run.input(), run.header, run.settings.split_output)) return *r;
    const BmpHeader& h = run.header;
    if (!h.is_plain_bmp() || (h.bit_count != 4 && h.bit_count != 8)) return R::result_not_applicable;
    // 320 x 200 is left to the 320-mode stages, which show it without loss.
    if (h.has_size(320, 200)) return R::result_not_applicable;
    if (!h.has_screen_size()) return R::result_bad_size;
    if (!read_palette_640(run, reader)) return R::result_input_error;

    run.out << "Multipalette mode640 in progress...\n";
    build_quantized_palette(run, run.settings.mode640_threshold);
    const std::size_t row_size = h.row_bytes();
    const bool four_hundred = h.height == 400;
    if (four_hundred && run.settings.split_output == 1) return convert_color_640_split(run, reader, row_size);

    // Of each pair of rows of a 400-row picture the odd picture line comes
    // first: field 1 is the VOX screen, field 2 the SHR screen.
    if (auto r = four_hundred
                     ? collect_line_colors(run, reader, row_size, {line_colors_field_1, line_colors_field_2})
                     : collect_line_colors(run, reader, row_size, {line_colors_field_1}))
        return *r;
    if (pack_line_palettes_640(run, line_colors_field_1) != packing_ok) return R::result_not_applicable;

    OutputGuard guard;
    const int rows_per_line = four_hundred ? 2 : 1;
    BinaryFile* first = guard.create(four_hundred ? run.names.vox_path : run.names.shr_path);
    if (!first) return R::result_output_error;
    if (auto r = write_screen(run, reader, guard, *first, row_size, rows_per_line, 0)) return *r;

    if (!four_hundred) {
        reader.close();
        guard.keep();
        run.out << "SHR Mode640 Color " << run.names.shr_path << " created.\n";
        return R::result_ok;
    }

    if (pack_line_palettes_640(run, line_colors_field_2) != packing_ok) return R::result_not_applicable;
    BinaryFile* shr = guard.create(run.names.shr_path);
    if (!shr) return R::result_output_error;
    if (auto r = write_screen(run, reader, guard, *shr, row_size, rows_per_line, 1)) return *r;
    reader.close();

    guard.keep();
    run.out << "SHR Mode640 Color " << run.names.shr_path << " created.\n"
            << "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n"
            << "VOX Mode640 Color " << run.names.vox_path << " created.\n";
    return R::result_ok;
}

}  // namespace tavelin
