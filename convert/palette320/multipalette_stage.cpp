#include "convert/palette320/multipalette_stage.h"

#include "convert/palette320/multipalette_common.h"
#include "convert/palette320/multipalette_lines.h"
#include "convert/palette320/multipalette_screen.h"
#include "convert/common/repeated_row.h"
#include "shr/row_halving.h"
#include "convert/common/quantized_palette.h"
#include "core/messages.h"
#include "shr/shr_screen.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// Line lists of the first field (the only one of a 200-line picture) and of
// the second field of a 400-line picture.
struct FieldLists {
    LineColorSet first;
    LineColorSet second;
};

struct Picture {
    std::size_t row_bytes = 320;
    bool two_fields = false;
};

// Reads the next row of the field into row and lists its colours into
// lines[line], or copies the list of the line below when the row repeats the
// field's row before.
Outcome list_row(BmpReader& reader, const IndexColors& colors, const Picture& pic, RowBuffer& row_buffer,
                 RepeatedRow& last, LineColorSet& lines, std::size_t line) {
    std::uint8_t* row = row_buffer.data();
    if (!reader.read_row(row, pic.row_bytes)) return R::result_input_error;
    if (last.repeats(row, pic.row_bytes)) {
        lines[line] = lines[line + 1];
        return {};
    }
    if (pic.row_bytes == 640) halve_byte_row(row);
    if (!collect_line_colors(colors, row, lines[line])) return Outcome::gave_up(msg::too_many_line_colors);
    return {};
}

// Rows arrive bottom first; of a 400-line picture the odd line of each pair
// comes first, so it belongs to the first field.
Outcome take_census(BmpReader& reader, const IndexColors& colors, const Picture& pic, FieldLists& lists) {
    RowBuffer row{};
    std::array<RepeatedRow, 2> last{};
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        const auto line = static_cast<std::size_t>(y);
        if (const Outcome o = list_row(reader, colors, pic, row, last[0], lists.first, line); !o.ok()) return o;
        if (!pic.two_fields) continue;
        if (const Outcome o = list_row(reader, colors, pic, row, last[1], lists.second, line); !o.ok()) return o;
    }
    return {};
}

// One pass over the whole picture that packs the rows of one field (0: the
// first row of each pair, 1: the second) into pixels; the other rows are read
// and dropped. The colour table is read again with the headers.
Outcome pack_field(BmpReader& reader, const ConversionRun& run, const Picture& pic, int field, PaletteTables& tables,
                   Plane& pixels) {
    if (const Outcome o = reread_input(reader, run, tables.colors.source); !o.ok()) return o;
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    const int rows_per_line = pic.two_fields ? 2 : 1;
    SlotTables slots(tables);
    PackedLines packed;
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (int r = 0; r < rows_per_line; ++r) {
            // A dropped row is read as far as a short file goes, but not halved.
            if (r != field) {
                if (!reader.read_row(row, pic.row_bytes)) return R::result_input_error;
                continue;
            }
            if (!reader.read_row(row, pic.row_bytes)) return R::result_input_error;
            const std::uint8_t palette = tables.palettes.scb[static_cast<std::size_t>(y)];
            if (!packed.repeats(row, pic.row_bytes, palette)) {
                if (pic.row_bytes == 640) halve_byte_row(row);
                map_line_to_palette(row, palette, slots);
            }
            packed.put(row, pixels, y);
        }
    }
    return {};
}

void add_created_lines(StageWork& work, const ConversionRun& run, const Picture& pic) {
    work.line(format_message(msg::multipalette_shr_created, run.names.shr_path));
    if (pic.two_fields) {
        work.line(std::string(msg::vertical_reduced));
        work.line(format_message(msg::multipalette_voc_created, run.names.vox_path));
    }
    if (pic.row_bytes == 640) work.line(std::string(msg::horizontal_reduced));
}

// Census, then one pass per field; the screen of the first field is made
// before the second field's assignment replaces its palettes.
StageWork convert_fields(BmpReader& reader, const ConversionRun& run, const Picture& pic, PaletteTables& tables) {
    FieldLists lists;
    build_quantized_palette(tables.colors, run.settings.mode320_threshold);
    if (const Outcome o = take_census(reader, tables.colors, pic, lists); !o.ok()) return o;
    if (const Outcome o = assign_line_palettes(tables.palettes, lists.first, false); !o.ok()) return o;

    StageWork work;
    Plane pixels = screen_plane();  // each field's in turn
    if (const Outcome o = pack_field(reader, run, pic, 0, tables, pixels); !o.ok()) return o;
    work.add(pic.two_fields ? FileKind::vox : FileKind::shr, multipalette_screen(run, tables, pixels));
    if (pic.two_fields) {
        if (const Outcome o = assign_line_palettes(tables.palettes, lists.second, false); !o.ok()) return work.stop(o);
        if (const Outcome o = pack_field(reader, run, pic, 1, tables, pixels); !o.ok()) return work.stop(o);
        work.add(FileKind::shr, multipalette_screen(run, tables, pixels));
    }
    add_created_lines(work, run, pic);
    return work;
}

}  // namespace

StageWork multipalette_320_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    BmpHeader h;
    PaletteTables tables;
    if (const Outcome o = open_256_color_input(reader, run, picture, h, tables.colors.source); !o.ok()) return o;

    const Picture pic{h.row_bytes(), h.height == 400};
    StageWork work = convert_fields(reader, run, pic, tables).after_note(msg::mode320_in_progress);
    // The 3200-colour stage takes 320 x 200 and 640 x 400 only.
    work.size_for_3200 = (h.width == 320) == (h.height == 200);
    return work;
}

}  // namespace tavelin
