// 16-colour pictures as one-palette 320-mode screens. The BMP's pixel indices
// are the screen's pixel values and its colour table is the one palette: a
// 4-bit BMP row and a 320-mode screen line pack two pixels a byte the same way,
// so a 320-wide row is copied byte for byte and a 640-wide one is halved first.
#include "convert/palette320/sixteen_color_stage.h"

#include <array>
#include <vector>

#include "color/ega_snap.h"
#include "core/messages.h"
#include "shr/row_halving.h"
#include "shr/shr_screen.h"
#include "read/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr int table_entries = 16;
using SixteenColorTable = std::array<std::uint8_t, table_entries * bmp_color_entry_size>;

// The files in the order the stage makes them, all before the first row is read.
std::vector<FileKind> planned_files(bool four_hundred, bool split) {
    if (!four_hundred) return {FileKind::shr};
    if (!split) return {FileKind::shr, FileKind::vox};
    return {FileKind::shr, FileKind::top_half, FileKind::bottom_half};
}

// Entry i of the palette is table entry i with each channel cut to its top four bits.
void build_palette(const SixteenColorTable& table, PaletteBlock& palette) {
    for (std::size_t i = 0; i < table_entries; ++i)
        put_truncated_color(palette.data() + 2 * i, table.data() + bmp_color_entry_size * i);
}

// The stage's screens: the main one (a 400-line picture's even lines) and
// the odd lines.
struct SixteenColorPlanes {
    Plane even = screen_plane();
    Plane odd = screen_plane();
};

// Rows arrive bottom first. A 200-line picture fills planes.even from line 199
// up; of a 400-line picture each pair brings the odd line (to planes.odd)
// before the even one (to planes.even), and the screen line steps up after both.
Outcome read_picture(BmpReader& reader, const BmpHeader& header, SixteenColorPlanes& planes) {
    const bool four_hundred = header.height == 400;
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    const std::size_t row_bytes = header.row_bytes();
    const bool halved = header.width == 640;
    const int rows = four_hundred ? 400 : 200;
    for (int k = 0; k < rows; ++k) {
        if (!reader.read_row(row, row_bytes)) return ConversionResult::result_input_error;
        if (halved) halve_nibble_row(row);
        const int line = 199 - (four_hundred ? k / 2 : k);
        const bool odd_line = four_hundred && k % 2 == 0;
        put_screen_line(row, odd_line ? planes.odd : planes.even, line);
    }
    return {};
}

}  // namespace

StageWork sixteen_color_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    BmpHeader h;
    if (const Outcome o = open_stage_input(reader, picture, h); !o.ok()) return o;
    if (!h.is_plain_bmp_of_depth(4)) return R::result_not_applicable;
    if (!h.has_screen_size()) return R::result_bad_size;

    SixteenColorTable table{};
    if (!reader.read_color_table(h, table.data(), table_entries)) return R::result_input_error;

    const bool four_hundred = h.height == 400;
    const bool split = run.half_screens(h);
    if (run.settings.ega_snap) snap_palette_to_ega(table.data(), ega_sixteen_color_table, table_entries);
    PaletteBlock palette{};
    build_palette(table, palette);
    SixteenColorPlanes planes;
    if (const Outcome o = read_picture(reader, h, planes); !o.ok())
        return StageWork::stopped(o, planned_files(four_hundred, split));

    auto screen = [&](const Plane& plane) { return ScreenFile::single_palette(plane, 320, palette); };
    StageWork work;
    // A 200-line picture's one screen takes the plane over: nothing reads it again.
    work.add(FileKind::shr,
             four_hundred ? screen(planes.even) : ScreenFile::single_palette(std::move(planes.even), 320, palette));
    work.line(format_message(msg::single_palette_shr_created, run.names.shr_path));
    if (four_hundred && split) {
        Plane half = screen_plane();
        build_half_screen(planes.even, planes.odd, half, 0);
        work.add(FileKind::top_half, screen(half));
        work.line(format_message(msg::single_palette_top_half_created, run.names.top_half_path));
        build_half_screen(planes.even, planes.odd, half, 100);
        work.add(FileKind::bottom_half, screen(half));
        work.line(format_message(msg::single_palette_bottom_half_created, run.names.bottom_half_path));
    } else if (four_hundred) {
        work.add(FileKind::vox, screen(planes.odd));
        work.line(format_message(msg::single_palette_vox_created, run.names.vox_path));
        work.line(std::string(msg::vertical_reduced));
    }
    if (h.width == 640) work.line(std::string(msg::horizontal_reduced_sixteen));
    return work;
}

}  // namespace tavelin
