#include "convert/grey/greyscale_stage.h"

#include <string>
#include <vector>

#include "convert/grey/grey_files.h"
#include "convert/grey/grey_palette.h"
#include "convert/grey/grey_rows.h"
#include "core/messages.h"
#include "image/output_writer.h"
#include "image/shr_screen.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// Rows arrive bottom first, so of a 400-line picture the odd source line of
// each pair comes first: it goes to work_screen_2, the even one to
// work_screen_3, and their average to the main screen in work_screen_1.
Outcome read_levels(ConversionRun& run, BmpReader& reader, bool four_hundred) {
    GreyRows levels;
    std::array<std::uint8_t, screen_line_bytes> line{};
    const std::size_t row_size = run.header.row_bytes();
    std::uint8_t* row = run.row_buffer.data();
    for (int n = 199; n >= 0; --n) {
        if (!reader.read_row(row, row_size)) return ConversionResult::result_input_error;
        grey_levels_of_row(row_size, RowOfLine::first, row, run.bmp_palette, levels);
        if (four_hundred) {
            if (!reader.read_row(row, row_size)) return ConversionResult::result_input_error;
            grey_levels_of_row(row_size, RowOfLine::second, row, run.bmp_palette, levels);
            pack_level_row(levels.first, line.data());
            put_screen_line(line.data(), run.work_screen_2, n);
            pack_level_row(levels.second, line.data());
            put_screen_line(line.data(), run.work_screen_3, n);
        }
        pack_level_row(levels.merged, line.data());
        put_screen_line(line.data(), run.work_screen_1, n);
    }
    return {};
}

// Both fields are named like the main screen.
const GreyScreenLabels screen_labels = {msg::greyscale_top_half_created, msg::greyscale_bottom_half_created,
                                        msg::greyscale_created, msg::greyscale_created};

}  // namespace

StageWork greyscale_work(ConversionRun& run) {
    BmpReader reader;
    if (const Outcome o = open_grey_input(run, reader); !o.ok()) return o;
    const bool four_hundred = run.header.height == 400;
    if (const Outcome o = read_levels(run, reader, four_hundred); !o.ok())
        return StageWork::stopped(o, grey_screen_files(run, four_hundred));
    run.palette_block = build_grey_palette(run.settings.grey_tint);

    StageWork work;
    work.add(FileKind::shr, ScreenFile::single_palette(run.work_screen_1, 320, run.palette_block));
    work.line(format_message(msg::greyscale_created, run.names.shr_path));
    if (four_hundred) add_grey_extra_screens(run, work, 320, screen_labels);
    if (run.header.width == 640) work.line(std::string(msg::horizontal_reduced));
    return work;
}

ConversionResult convert_greyscale(ConversionRun& run) { return write_stage_files(run, greyscale_work(run)).result; }

}  // namespace tavelin
