#include "convert/grey/grey_dither_stage.h"

#include <string>
#include <vector>

#include "convert/grey/dither_palette.h"
#include "convert/grey/grey_dither.h"
#include "convert/grey/grey_files.h"
#include "convert/grey/grey_rows.h"
#include "core/messages.h"
#include "image/output_writer.h"
#include "image/shr_screen.h"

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
// Packing adds the preview rows straight to the preview file.
Outcome read_dithered(ConversionRun& run, BmpReader& reader, bool four_hundred, DitherPreview& preview) {
    GreyRows greys;
    std::array<std::uint8_t, screen_line_bytes> line{};
    const std::size_t row_size = run.header.row_bytes();
    std::uint8_t* row = run.row_buffer.data();
    for (int n = 199; n >= 0; --n) {
        if (!reader.read_row(row, row_size)) return ConversionResult::result_input_error;
        grey_values_of_row(row_size, RowOfLine::first, row, run.bmp_palette, greys);
        if (four_hundred) {
            preview.mode = DibRowMode::once;
            if (!reader.read_row(row, row_size)) return ConversionResult::result_input_error;
            grey_values_of_row(row_size, RowOfLine::second, row, run.bmp_palette, greys);
            pack_dither_row(1, greys.first, line.data(), preview);
            put_screen_line(line.data(), run.work_screen_2, n);
            pack_dither_row(0, greys.second, line.data(), preview);
            put_screen_line(line.data(), run.work_screen_3, n);
            preview.mode = DibRowMode::none;
        }
        pack_dither_row(n & 1, greys.merged, line.data(), preview);
        put_screen_line(line.data(), run.work_screen_1, n);
        if (preview.mode == DibRowMode::twice)
            preview.rows->insert(preview.rows->end(), preview.row_buffer.begin(), preview.row_buffer.end());
    }
    return {};
}

const GreyScreenLabels screen_labels = {msg::grey_dither_top_half_created, msg::grey_dither_bottom_half_created,
                                        msg::grey_dither_voc_created, msg::grey_dither_vox_created};

}  // namespace

StageWork grey_dither_work(ConversionRun& run) {
    BmpReader reader;
    // The preview is made only for a picture this stage takes, so a declined
    // one never replaces a preview already on disk.
    if (const Outcome o = open_grey_input(run, reader); !o.ok()) return o;
    const bool four_hundred = run.header.height == 400;

    DitherGreyTable table = plain_dither_grey_table();
    build_dither_palette(table, run.settings.grey_tint, run.palette_block);
    PreviewFile dib{preview_width, preview_height, {}};
    dib.levels.reserve(std::size_t{preview_width} * preview_height);
    DitherPreview preview;
    preview.mode = four_hundred ? DibRowMode::none : DibRowMode::twice;
    preview.rows = &dib.levels;
    preview.table = &table;
    if (const Outcome o = read_dithered(run, reader, four_hundred, preview); !o.ok()) {
        std::vector<FileKind> begun{FileKind::dib};
        for (const FileKind kind : grey_screen_files(run, four_hundred)) begun.push_back(kind);
        return StageWork::stopped(o, begun);
    }

    StageWork work;
    work.add(FileKind::dib, std::move(dib));
    work.add(FileKind::shr, ScreenFile::single_palette(run.work_screen_1, 640, run.palette_block));
    work.line(format_message(msg::grey_dither_created, run.names.shr_path));
    if (four_hundred) add_grey_extra_screens(run, work, 640, screen_labels);
    work.line(format_message(msg::dib_created, run.names.dib_path));
    return work;
}

ConversionResult convert_grey_dither_640(ConversionRun& run) {
    return write_stage_files(run, grey_dither_work(run)).result;
}

}  // namespace tavelin
