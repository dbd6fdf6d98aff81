#include "convert/grey/grey_files.h"

#include "core/messages.h"
#include "shr/shr_screen.h"
#include "read/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

Outcome size_result(const BmpHeader& h) {
    if (h.has_size(320, 200) || h.has_size(640, 400)) return {};
    if (h.has_size(320, 400) || h.has_size(640, 200)) return R::result_no_3200_size;
    return R::result_bad_size;
}

}  // namespace

Outcome open_grey_input(BmpReader& reader, const StagePicture& picture, BmpHeader& header, ColorTable& table) {
    if (const Outcome o = open_stage_input(reader, picture, header); !o.ok()) return o;
    const BmpHeader& h = header;
    if (!h.is_plain_bmp_of_depth(8) && !h.is_plain_bmp_of_depth(24)) return R::result_not_applicable;
    if (const Outcome o = size_result(h); !o.ok()) return o;
    const bool table_read =
        h.bit_count == 8 ? reader.read_color_table(h, table.data(), 256) : reader.skip_color_table(h, 0);
    if (!table_read) return R::result_input_error;
    return {};
}

bool take_grey_rows(const BmpHeader& header, BmpReader& reader, std::vector<const std::uint8_t*>& rows) {
    const std::size_t row_size = header.row_bytes();
    rows.resize(header.height == 400 ? 400 : 200);
    for (const std::uint8_t*& row : rows)
        if ((row = reader.next_row(row_size)) == nullptr) return false;
    return true;
}

std::vector<FileKind> grey_screen_files(const ConversionRun& run, const BmpHeader& header) {
    if (header.height != 400) return {FileKind::shr};
    if (run.half_screens(header)) return {FileKind::shr, FileKind::top_half, FileKind::bottom_half};
    return {FileKind::shr, FileKind::vox, FileKind::voc};
}

void add_grey_extra_screens(const ConversionRun& run, const BmpHeader& header, StageWork& work, int mode_width,
                            const GreyScreenLabels& labels, const GreyPlanes& planes, const PaletteBlock& palette) {
    auto screen = [&](const Plane& plane) { return ScreenFile::single_palette(plane, mode_width, palette); };
    if (run.half_screens(header)) {
        Plane half = screen_plane();
        build_half_screen(planes.even, planes.odd, half, 0);
        work.add(FileKind::top_half, screen(half));
        work.line(format_message(labels.top_half, run.names.top_half_path));
        build_half_screen(planes.even, planes.odd, half, 100);
        work.add(FileKind::bottom_half, screen(half));
        work.line(format_message(labels.bottom_half, run.names.bottom_half_path));
        return;
    }
    work.add(FileKind::vox, screen(planes.odd));
    work.add(FileKind::voc, screen(planes.even));
    work.line(format_message(labels.voc, run.names.voc_path));
    work.line(format_message(labels.vox, run.names.vox_path));
    work.line(std::string(msg::vertical_reduced));
}

}  // namespace tavelin
