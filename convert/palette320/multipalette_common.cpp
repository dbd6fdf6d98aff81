#include "convert/palette320/multipalette_common.h"

#include "color/ega_snap.h"
#include "convert/palette320/multipalette_screen.h"
#include "image/row_halving.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

void snap_if_asked(ConversionRun& run) {
    if (run.settings.ega_snap == 1)
        snap_palette_to_ega(run.bmp_palette.data(), ega_bmp_palette, bmp_palette_entries);
}

}  // namespace

std::optional<ConversionResult> open_256_color_input(BmpReader& reader, ConversionRun& run) {
    if (auto r = open_stage_input(reader, run.input(), run.header, run.settings.split_output)) return r;
    const BmpHeader& h = run.header;
    if (!h.is_plain_bmp_of_depth(8)) return ConversionResult::result_not_applicable;
    if (!h.has_screen_size()) return ConversionResult::result_bad_size;
    if (!load_bmp_palette(reader, run)) return ConversionResult::result_input_error;
    return std::nullopt;
}

bool load_bmp_palette(BmpReader& reader, ConversionRun& run) {
    if (!reader.read_color_table(run.header, run.bmp_palette.data(), bmp_palette_entries)) return false;
    snap_if_asked(run);
    return true;
}

bool reread_input(BmpReader& reader, ConversionRun& run) {
    if (!reader.reread(run.header, run.bmp_palette.data(), bmp_palette_entries)) return false;
    snap_if_asked(run);
    return true;
}

bool read_320_row(BmpReader& reader, ConversionRun& run, std::size_t row_bytes) {
    if (!reader.read_row(run.row_buffer.data(), row_bytes)) return false;
    if (row_bytes == 640) halve_byte_row(run.row_buffer.data());
    return true;
}

bool finish_multipalette_file(ConversionRun& run, OutputGuard& guard, BinaryFile* file) {
    write_multipalette_screen(run, *file);
    return guard.finish(file);
}

ConversionResult give_up(ConversionRun& run, const char* reason, bool brooks_takes_size) {
    run.out << reason << '\n';
    if (brooks_takes_size) {
        run.out << "Brooks and GreyScale SHR Output will be created.\n";
        return ConversionResult::result_not_applicable;
    }
    run.out << "No Brooks and GreyScale SHR Output for this size.\n";
    return ConversionResult::result_no_brooks_size;
}

ConversionResult conclude(ConversionRun& run, const MultipaletteOutcome& outcome, bool brooks_takes_size) {
    if (outcome.give_up_reason == nullptr) return outcome.result;
    return give_up(run, outcome.give_up_reason, brooks_takes_size);
}

}  // namespace tavelin
