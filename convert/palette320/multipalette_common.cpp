#include "convert/palette320/multipalette_common.h"

#include "color/ega_snap.h"
#include "read/stage_input.h"

namespace tavelin {

namespace {

void snap_if_asked(const ConversionRun& run, ColorTable& table) {
    if (run.settings.ega_snap) snap_palette_to_ega(table.data(), ega_bmp_palette, bmp_palette_entries);
}

}  // namespace

Outcome open_256_color_input(BmpReader& reader, const ConversionRun& run, const StagePicture& picture,
                             BmpHeader& header, ColorTable& table) {
    if (const Outcome o = open_stage_input(reader, picture, header); !o.ok()) return o;
    const BmpHeader& h = header;
    if (!h.is_plain_bmp_of_depth(8)) return ConversionResult::result_not_applicable;
    if (!h.has_screen_size()) return ConversionResult::result_bad_size;
    return load_bmp_palette(reader, run, h, table);
}

Outcome load_bmp_palette(BmpReader& reader, const ConversionRun& run, const BmpHeader& header, ColorTable& table) {
    if (!reader.read_color_table(header, table.data(), bmp_palette_entries))
        return ConversionResult::result_input_error;
    snap_if_asked(run, table);
    return {};
}

Outcome reread_input(BmpReader& reader, const ConversionRun& run, ColorTable& table) {
    BmpHeader again;  // the same file: the header read first
    if (!reader.reread(again, table.data(), bmp_palette_entries)) return ConversionResult::result_input_error;
    snap_if_asked(run, table);
    return {};
}

}  // namespace tavelin
