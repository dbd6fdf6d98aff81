// Half-screen file layout: 32000 pixel bytes, 200 control bytes naming
// palettes 0-7 (640-mode bit set), 56 zero bytes, then 16 palettes: the file's
// own eight first, the other half's eight behind them. The file's rows come
// bottom line first, so the first 200 rows read are the bottom half.
#include "convert/color640/split_640.h"

#include <array>
#include <string>

#include "convert/color640/mode640_lines.h"
#include "convert/color640/palette_packing_640.h"
#include "image/output_guard.h"

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr std::size_t half_palettes = 8;
using PaletteSet = std::array<PaletteBlock, half_palettes>;

PaletteSet build_palette_set(const ConversionRun& run) {
    PaletteSet set{};
    for (std::size_t p = 0; p < half_palettes; ++p) set[p] = palette_block_640(run, p);
    return set;
}

void write_palette_sets(BinaryFile& file, const PaletteSet& own, const PaletteSet& other) {
    for (const PaletteSet* set : {&own, &other})
        for (const PaletteBlock& block : *set) file.write_all(block.data(), block.size());
}

}  // namespace

ConversionResult convert_color_640_split(ConversionRun& run, BmpReader& reader, std::size_t row_size) {
    if (auto r = collect_line_colors(run, reader, row_size, {line_colors_field_1})) return *r;
    if (auto r = collect_line_colors(run, reader, row_size, {line_colors_field_2})) return *r;
    if (pack_line_palettes_640(run, line_colors_field_1) != packing_ok) return R::result_not_applicable;

    OutputGuard guard;
    BinaryFile* bottom = guard.create(run.names.bottom_half_path);
    if (!bottom) return R::result_output_error;
    if (!reread_palette_640(run, reader)) return R::result_input_error;
    if (!pack_screen_rows(run, reader, row_size, 1, 0)) return R::result_input_error;
    write_pixels_and_control_bytes(run, *bottom);
    const PaletteSet bottom_set = build_palette_set(run);

    if (pack_line_palettes_640(run, line_colors_field_2) != packing_ok) return R::result_not_applicable;
    BinaryFile* top = guard.create(run.names.top_half_path);
    if (!top) return R::result_output_error;
    if (!pack_screen_rows(run, reader, row_size, 1, 0)) return R::result_input_error;
    reader.close();
    write_pixels_and_control_bytes(run, *top);
    const PaletteSet top_set = build_palette_set(run);

    write_palette_sets(*top, top_set, bottom_set);
    if (!guard.finish(top)) return R::result_output_error;
    write_palette_sets(*bottom, bottom_set, top_set);
    if (!guard.finish(bottom)) return R::result_output_error;

    guard.keep();
    run.out << "4HT Mode640 Color " << run.names.top_half_path << " created.\n"
            << "4HB Mode640 Color " << run.names.bottom_half_path << " created.\n";
    return R::result_ok;
}

}  // namespace tavelin
