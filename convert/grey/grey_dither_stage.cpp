#include "convert/grey/grey_dither_stage.h"

#include <string>
#include <vector>

#include "convert/grey/dither_palette.h"
#include "convert/grey/grey_dither.h"
#include "convert/grey/grey_files.h"
#include "convert/grey/grey_rows.h"
#include "image/dib_preview.h"
#include "image/screen_output.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// The preview is always 640 x 400: a 200-line picture shows each screen line twice.
constexpr std::uint32_t preview_width = 640;
constexpr std::uint32_t preview_height = 400;

// Rows arrive bottom first. Of a 400-line picture the odd source line of each
// pair comes first and goes to work_screen_2 (phase 1), the even one to
// work_screen_3 (phase 0), each also as one preview row; the main screen in
// work_screen_1 gets their average with the phase of its line number.
bool read_dithered(ConversionRun& run, BmpReader& reader, bool four_hundred, DitherPreview& preview) {
    GreyRows greys;
    std::array<std::uint8_t, screen_line_bytes> line{};
    const std::size_t row_size = run.header.row_bytes();
    std::uint8_t* row = run.row_buffer.data();
    for (int n = 199; n >= 0; --n) {
        if (!reader.read_row(row, row_size)) return false;
        grey_values_of_row(row_size, RowOfLine::first, row, run.bmp_palette, greys);
        if (four_hundred) {
            preview.mode = DibRowMode::once;
            if (!reader.read_row(row, row_size)) return false;
            grey_values_of_row(row_size, RowOfLine::second, row, run.bmp_palette, greys);
            pack_dither_row(1, greys.first, line.data(), preview);
            put_screen_line(line.data(), run.work_screen_2, n);
            pack_dither_row(0, greys.second, line.data(), preview);
            put_screen_line(line.data(), run.work_screen_3, n);
            preview.mode = DibRowMode::none;
        }
        pack_dither_row(n & 1, greys.merged, line.data(), preview);
        put_screen_line(line.data(), run.work_screen_1, n);
        if (preview.mode == DibRowMode::twice) preview.file->write_all(preview.row_buffer.data(), dib_row_bytes);
    }
    return true;
}

const GreyScreenLabels screen_labels = {"4HT Mode640 Greydither ", "4HB Mode640 Greydither ",
                                        "VOC Mode640 Greydither ", "VOX Mode640 Greydither "};

}  // namespace

ConversionResult convert_grey_dither_640(ConversionRun& run) {
    BmpReader reader;
    // The preview is created only for a picture this stage takes, so a declined
    // one never replaces a preview already on disk.
    if (auto r = open_grey_input(run, reader)) return *r;
    const bool four_hundred = run.header.height == 400;

    OutputGuard guard;
    BinaryFile* dib = guard.create(run.names.dib_path);
    if (!dib) return R::result_output_error;
    GreyOutputs o;
    if (!create_grey_outputs(run, guard, four_hundred, o)) return R::result_output_error;

    write_dib_header(*dib, preview_width, preview_height);
    DitherGreyTable table = plain_dither_grey_table();
    build_dither_palette(table, run.settings.grey_tint, run.palette_block);
    DitherPreview preview;
    preview.mode = four_hundred ? DibRowMode::none : DibRowMode::twice;
    preview.file = dib;
    preview.table = &table;
    if (!read_dithered(run, reader, four_hundred, preview)) return R::result_input_error;
    reader.close();
    if (!guard.finish(dib)) return R::result_output_error;

    std::vector<std::string> messages;
    if (!finish_single_palette_screen(guard, o.shr, run.work_screen_1, 640, run.palette_block)) return R::result_output_error;
    messages.push_back("SHR Mode640 Greydither " + run.names.shr_path + " created.");
    if (four_hundred && !write_grey_extra_screens(run, guard, o, 640, screen_labels, messages)) return R::result_output_error;
    messages.push_back("Windows DIB " + run.names.dib_path + " created.");

    guard.keep();
    for (const auto& m : messages) run.out << m << '\n';
    return R::result_ok;
}

}  // namespace tavelin
