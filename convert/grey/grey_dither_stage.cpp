#include "convert/grey/grey_dither_stage.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "convert/grey/dither_palette.h"
#include "convert/grey/grey_dither.h"
#include "convert/grey/grey_files.h"
#include "convert/grey/grey_rows.h"
#include "core/messages.h"
#include "shr/shr_screen.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// The preview is always 640 x 400: a 200-line picture shows each screen line twice.
constexpr std::uint32_t preview_height = 400;
static_assert(PreviewFile::line_bytes == screen_line_bytes);

// Rows arrive bottom first. Of a 400-line picture the odd source line of each
// pair comes first and goes to planes.odd (phase 1), the even one to
// planes.even (phase 0), each also as one preview row; the main screen gets
// their average with the phase of its line number. A
// 200-line picture shows each main screen line as two preview rows. Either
// way screen line n has preview rows 2k and 2k + 1 (k = 199 - n), so every
// line is made on its own and the lines are shared among the run's threads.
void make_dithered(ConversionRun& run, const BmpHeader& header, const ColorTable& palette,
                   const std::vector<const std::uint8_t*>& rows, GreyPlanes& planes, PreviewFile& dib) {
    const bool four_hundred = rows.size() == 400;
    const std::size_t row_size = header.row_bytes();
    dib.lines.resize(PreviewFile::line_bytes * preview_height);
    auto line_of = [&](std::size_t k) {
        const int n = 199 - static_cast<int>(k);
        std::uint8_t* preview_rows = dib.lines.data() + 2 * k * PreviewFile::line_bytes;
        std::uint8_t* second_row = preview_rows + PreviewFile::line_bytes;
        GreyRows greys;
        if (!four_hundred) {
            grey_values_of_row(row_size, RowOfLine::first, rows[k], palette, greys);
        } else {
            grey_values_of_row(row_size, RowOfLine::first, rows[2 * k], palette, greys);
            grey_values_of_row(row_size, RowOfLine::second, rows[2 * k + 1], palette, greys);
            pack_dither_row(1, greys.first, preview_rows);
            put_screen_line(preview_rows, planes.odd, n);
            pack_dither_row(0, greys.second, second_row);
            put_screen_line(second_row, planes.even, n);
        }
        std::array<std::uint8_t, screen_line_bytes> line{};
        pack_dither_row(n & 1, greys.merged, line.data());
        put_screen_line(line.data(), planes.main, n);
        if (four_hundred) return;
        std::copy_n(line.data(), PreviewFile::line_bytes, preview_rows);
        std::copy_n(line.data(), PreviewFile::line_bytes, second_row);
    };
    // A grey line is light work: unless the helpers are running already (the
    // 3200-colour stage started them), only a few are worth starting.
    run.for_each_line(200, four_hundred ? 4 : 1, line_of);
}

const GreyScreenLabels screen_labels = {msg::grey_dither_top_half_created, msg::grey_dither_bottom_half_created,
                                        msg::grey_dither_voc_created, msg::grey_dither_vox_created};

}  // namespace

StageWork grey_dither_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    // The preview is made only for a picture this stage takes, so a declined
    // one never replaces a preview already on disk.
    BmpHeader header;
    ColorTable colors{};  // of an 8-bit picture
    if (const Outcome o = open_grey_input(reader, picture, header, colors); !o.ok()) return o;
    const bool four_hundred = header.height == 400;

    DitherGreyTable table = plain_dither_grey_table();
    PaletteBlock palette{};
    build_dither_palette(table, run.settings.grey_tint, palette);
    std::vector<const std::uint8_t*> rows;
    if (!take_grey_rows(header, reader, rows)) {
        std::vector<FileKind> begun{FileKind::dib};
        for (const FileKind kind : grey_screen_files(run, header)) begun.push_back(kind);
        return StageWork::stopped(R::result_input_error, begun);
    }
    PreviewFile dib{preview_height, dither_preview_colors(table), {}};
    GreyPlanes planes;
    make_dithered(run, header, colors, rows, planes, dib);

    StageWork work;
    work.add(FileKind::dib, std::move(dib));
    work.add(FileKind::shr, ScreenFile::single_palette(planes.main, 640, palette));
    work.line(format_message(msg::grey_dither_created, run.names.shr_path));
    if (four_hundred) add_grey_extra_screens(run, header, work, 640, screen_labels, planes, palette);
    work.line(format_message(msg::dib_created, run.names.dib_path));
    return work;
}

}  // namespace tavelin
