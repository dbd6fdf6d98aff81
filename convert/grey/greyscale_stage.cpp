#include "convert/grey/greyscale_stage.h"

#include <string>
#include <vector>

#include "convert/grey/grey_files.h"
#include "convert/grey/grey_palette.h"
#include "convert/grey/grey_rows.h"
#include "image/screen_output.h"

namespace tavelin {

namespace {

using R = ConversionResult;

const char* const horizontal_message = "Horizontal Resolution reduced from 640 to 320 (lossy).";

// Rows arrive bottom first, so of a 400-line picture the odd source line of
// each pair comes first: it goes to work_screen_2, the even one to
// work_screen_3, and their average to the main screen in work_screen_1.
bool read_levels(ConversionRun& run, BmpReader& reader, bool four_hundred) {
    GreyRows levels;
    std::array<std::uint8_t, screen_line_bytes> line{};
    const std::size_t row_size = run.header.row_bytes();
    std::uint8_t* row = run.row_buffer.data();
    for (int n = 199; n >= 0; --n) {
        if (!reader.read_row(row, row_size)) return false;
        grey_levels_of_row(row_size, RowOfLine::first, row, run.bmp_palette, levels);
        if (four_hundred) {
            if (!reader.read_row(row, row_size)) return false;
            grey_levels_of_row(row_size, RowOfLine::second, row, run.bmp_palette, levels);
            pack_level_row(levels.first, line.data());
            put_screen_line(line.data(), run.work_screen_2, n);
            pack_level_row(levels.second, line.data());
            put_screen_line(line.data(), run.work_screen_3, n);
        }
        pack_level_row(levels.merged, line.data());
        put_screen_line(line.data(), run.work_screen_1, n);
    }
    return true;
}

const GreyScreenLabels screen_labels = {"4HT Mode320 GreyScale ", "4HB Mode320 GreyScale ", "SHR Greyscale ",
                                        "SHR Greyscale "};

}  // namespace

ConversionResult convert_greyscale(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_grey_input(run, reader)) return *r;
    const bool four_hundred = run.header.height == 400;

    OutputGuard guard;
    GreyOutputs o;
    if (!create_grey_outputs(run, guard, four_hundred, o)) return R::result_output_error;
    if (!read_levels(run, reader, four_hundred)) return R::result_input_error;
    reader.close();
    run.palette_block = build_grey_palette(run.settings.grey_tint);

    std::vector<std::string> messages;
    if (!finish_single_palette_screen(guard, o.shr, run.work_screen_1, 320, run.palette_block)) return R::result_output_error;
    messages.push_back("SHR Greyscale " + run.names.shr_path + " created.");
    if (four_hundred && !write_grey_extra_screens(run, guard, o, 320, screen_labels, messages)) return R::result_output_error;
    if (run.header.width == 640) messages.push_back(horizontal_message);

    guard.keep();
    for (const auto& m : messages) run.out << m << '\n';
    return R::result_ok;
}

}  // namespace tavelin
