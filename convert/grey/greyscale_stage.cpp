#include "convert/grey/greyscale_stage.h"

#include <array>
#include <string>
#include <vector>

#include "convert/grey/grey_files.h"
#include "convert/grey/grey_palette.h"
#include "convert/grey/grey_rows.h"
#include "core/messages.h"
#include "shr/shr_screen.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// Rows arrive bottom first, so of a 400-line picture the odd source line of
// each pair comes first: it goes to planes.odd, the even one to planes.even,
// and their average to the main screen. Every screen line is made from its
// own rows only, so threads may share them.
void make_levels(ConversionRun& run, const BmpHeader& header, const ColorTable& palette,
                 const std::vector<const std::uint8_t*>& rows, GreyPlanes& planes, StageSink* sink) {
    const bool four_hundred = rows.size() == 400;
    const std::size_t row_size = header.row_bytes();
    auto line_of = [&](std::size_t k) {
        const int n = 199 - static_cast<int>(k);
        GreyRows levels;
        std::array<std::uint8_t, screen_line_bytes> line{};
        if (!four_hundred) {
            grey_levels_of_row(row_size, RowOfLine::first, rows[k], palette, levels);
        } else {
            grey_levels_of_row(row_size, RowOfLine::first, rows[2 * k], palette, levels);
            grey_levels_of_row(row_size, RowOfLine::second, rows[2 * k + 1], palette, levels);
            pack_level_row(levels.first, line.data());
            put_screen_line(line.data(), planes.odd, n);
            pack_level_row(levels.second, line.data());
            put_screen_line(line.data(), planes.even, n);
        }
        pack_level_row(levels.merged, line.data());
        put_screen_line(line.data(), planes.main, n);
    };
    // A greyscale line is light work: lighter than starting helper threads,
    // and of a 200-line picture lighter than waking those already running
    // (the 3200-colour stage's). This is the last stage of the cascade: the
    // helpers have no more work once its lines are made, and leave while it
    // makes the rest and writes its files.
    if (!four_hundred) {
        run.let_line_helpers_go();
        for (std::size_t k = 0; k < 200; ++k) line_of(k);
        return;
    }
    auto lines = [&line_of](LineRange r) {
        for (std::size_t k = r.begin; k < r.end; ++k) line_of(k);
    };
    const LineRangesFinisher finisher(run);
    run.start_line_ranges(200, lines, 1);
    // The screens' files are made while the helpers work.
    if (sink) sink->create_ahead(grey_screen_files(run, header));
    run.finish_line_ranges();
    run.let_line_helpers_go();
}

// Both fields are named like the main screen.
const GreyScreenLabels screen_labels = {msg::greyscale_top_half_created, msg::greyscale_bottom_half_created,
                                        msg::greyscale_created, msg::greyscale_created};

}  // namespace

StageWork greyscale_work(ConversionRun& run, const StagePicture& picture) {
    return greyscale_work(run, picture, nullptr);
}

StageWork greyscale_work(ConversionRun& run, const StagePicture& picture, StageSink* sink) {
    BmpReader reader;
    BmpHeader header;
    ColorTable table{};  // of an 8-bit picture
    if (const Outcome o = open_grey_input(reader, picture, header, table); !o.ok()) return o;
    const bool four_hundred = header.height == 400;
    std::vector<const std::uint8_t*> rows;
    if (!take_grey_rows(header, reader, rows))
        return StageWork::stopped(R::result_input_error, grey_screen_files(run, header));
    GreyPlanes planes;
    make_levels(run, header, table, rows, planes, sink);
    const PaletteBlock palette = build_grey_palette(run.settings.grey_tint);

    StageWork work;
    work.add(FileKind::shr, ScreenFile::single_palette(planes.main, 320, palette));
    work.line(format_message(msg::greyscale_created, run.names.shr_path));
    if (four_hundred) add_grey_extra_screens(run, header, work, 320, screen_labels, planes, palette);
    if (header.width == 640) work.line(std::string(msg::horizontal_reduced));
    return work;
}

}  // namespace tavelin
