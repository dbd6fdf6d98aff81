#include "convert/mono/mono_stage.h"

#include <string>
#include <vector>

#include "convert/mono/mono_rows.h"
#include "core/messages.h"
#include "read/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// The files in the order the stage makes them: every one exists before the
// first row is read, so a short picture still removes them all.
std::vector<FileKind> planned_files(bool four_hundred, bool split) {
    if (!four_hundred) return {FileKind::shr};
    if (split) return {FileKind::shr, FileKind::top_half, FileKind::bottom_half, FileKind::sh2};
    return {FileKind::shr, FileKind::vox, FileKind::sh2};
}

// The stage's screens: the main one (a 400-line picture's even lines), the
// blend of each pair of lines and the odd lines.
struct MonoPlanes {
    Plane even = screen_plane();
    Plane blended = screen_plane();
    Plane odd = screen_plane();
};

// Rows arrive bottom first: of a 400-line picture the odd line of each pair
// comes first and goes to planes.odd, the even line to planes.even and the
// blend of both to planes.blended.
Outcome read_picture(BmpReader& reader, const BmpHeader& header, MonoPlanes& planes) {
    const int mode_width = header.width;
    const bool four_hundred = header.height == 400;
    MonoRows rows;
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    const std::size_t row_bytes = header.row_bytes();
    int y = 199;
    for (int n = four_hundred ? 400 : 200; n >= 1; --n) {
        if (!reader.read_row(row, row_bytes)) return ConversionResult::result_input_error;
        expand_mono_row(row, mode_width);
        if (!four_hundred) {
            put_screen_line(row, planes.even, y--);
        } else if (n % 2 == 0) {
            put_screen_line(row, planes.odd, y);
            blend_mono_rows(row, rows, 0);
        } else {
            put_screen_line(row, planes.even, y);
            blend_mono_rows(row, rows, 1);
            put_screen_line(row, planes.blended, y--);
        }
    }
    return {};
}

}  // namespace

StageWork mono_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    BmpHeader h;
    if (const Outcome o = open_stage_input(reader, picture, h); !o.ok()) return o;
    if (!h.is_plain_bmp_of_depth(1)) return R::result_not_applicable;
    if (!h.has_screen_size()) return R::result_bad_size;
    if (!reader.skip_color_table(h, 2)) return R::result_input_error;

    const int mode_width = h.width;
    const bool four_hundred = h.height == 400;
    const bool split = run.half_screens(h);
    MonoPlanes planes;
    if (const Outcome o = read_picture(reader, h, planes); !o.ok())
        return StageWork::stopped(o, planned_files(four_hundred, split));

    const std::string_view mode = mode_width == 640 ? "Mode640" : "Mode320";
    const PaletteBlock palette = mono_palette(mode_width);
    auto screen = [&](const Plane& plane) { return ScreenFile::single_palette(plane, mode_width, palette); };
    StageWork work;
    if (!four_hundred) {
        // The one screen takes the plane over: nothing reads it again.
        work.add(FileKind::shr, ScreenFile::single_palette(std::move(planes.even), mode_width, palette));
        work.line(format_message(msg::mono_created, mode, run.names.shr_path));
        return work;
    }
    work.add(FileKind::shr, screen(planes.even));
    work.line(format_message(msg::mono_created, mode, run.names.shr_path));
    if (split) {
        Plane half = screen_plane();
        build_half_screen(planes.even, planes.odd, half, 0);
        work.add(FileKind::top_half, screen(half));
        build_half_screen(planes.even, planes.odd, half, 100);
        work.add(FileKind::bottom_half, screen(half));
    } else {
        work.add(FileKind::vox, screen(planes.odd));
    }
    work.add(FileKind::sh2, screen(planes.blended));
    work.line(format_message(msg::mono_blended_created, mode, run.names.sh2_path));
    work.line(std::string(msg::try_blended_mono));
    if (split) {
        work.line(format_message(msg::mono_top_half_created, mode, run.names.top_half_path));
        work.line(format_message(msg::mono_bottom_half_created, mode, run.names.bottom_half_path));
    } else {
        work.line(format_message(msg::mono_vox_created, mode, run.names.vox_path));
        work.line(std::string(msg::vertical_reduced));
    }
    return work;
}

}  // namespace tavelin
