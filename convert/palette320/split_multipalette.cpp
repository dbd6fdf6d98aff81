#include "convert/palette320/split_multipalette.h"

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

// The file holds the lower half first (its bottom line first), then the upper half.
struct HalfLists {
    LineColorSet lower;  // record y: picture line 200 + y
    LineColorSet upper;  // record y: picture line y
};

// Lists the next 200 rows; a row equal to the row before takes its list.
Outcome list_half(BmpReader& reader, const IndexColors& colors, std::size_t row_bytes, LineColorSet& lines) {
    RepeatedRow last;
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        const auto line = static_cast<std::size_t>(y);
        if (!reader.read_row(row, row_bytes)) return R::result_input_error;
        if (last.repeats(row, row_bytes)) {
            lines[line] = lines[line + 1];
            continue;
        }
        if (row_bytes == 640) halve_byte_row(row);
        if (!collect_line_colors(colors, row, lines[line])) return Outcome::gave_up(msg::too_many_line_colors);
    }
    return {};
}

// Reads the next 200 rows into pixels through the current palettes.
Outcome pack_half(BmpReader& reader, const PaletteTables& tables, std::size_t row_bytes, Plane& pixels) {
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    SlotTables slots(tables);
    PackedLines packed;
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        if (!reader.read_row(row, row_bytes)) return R::result_input_error;
        const std::uint8_t palette = tables.palettes.scb[static_cast<std::size_t>(y)];
        if (!packed.repeats(row, row_bytes, palette)) {
            if (row_bytes == 640) halve_byte_row(row);
            map_line_to_palette(row, palette, slots);
        }
        packed.put(row, pixels, y);
    }
    return {};
}

// The lower half's screen is made before the upper half's assignment
// replaces its palettes.
StageWork convert_halves(BmpReader& reader, const ConversionRun& run, std::size_t row_bytes, PaletteTables& tables) {
    build_quantized_palette(tables.colors, run.settings.mode320_threshold);
    HalfLists lists;
    if (const Outcome o = list_half(reader, tables.colors, row_bytes, lists.lower); !o.ok()) return o;
    if (const Outcome o = list_half(reader, tables.colors, row_bytes, lists.upper); !o.ok()) return o;
    if (const Outcome o = assign_line_palettes(tables.palettes, lists.lower, true); !o.ok()) return o;

    StageWork work;
    Plane pixels = screen_plane();  // each half's in turn
    if (const Outcome o = reread_input(reader, run, tables.colors.source); !o.ok()) return o;
    if (const Outcome o = pack_half(reader, tables, row_bytes, pixels); !o.ok()) return o;
    work.add(FileKind::bottom_half, multipalette_screen(run, tables, pixels));

    if (const Outcome o = assign_line_palettes(tables.palettes, lists.upper, true); !o.ok()) return work.stop(o);
    if (const Outcome o = pack_half(reader, tables, row_bytes, pixels); !o.ok()) return work.stop(o);
    work.add(FileKind::top_half, multipalette_screen(run, tables, pixels));

    work.line(format_message(msg::multipalette_top_half_created, run.names.top_half_path));
    work.line(format_message(msg::multipalette_bottom_half_created, run.names.bottom_half_path));
    if (row_bytes == 640) work.line(std::string(msg::horizontal_reduced));
    return work;
}

}  // namespace

StageWork split_multipalette_work(ConversionRun& run, BmpReader& reader, std::size_t row_bytes,
                                  const ColorTable& table) {
    PaletteTables tables;
    tables.colors.source = table;
    StageWork work = convert_halves(reader, run, row_bytes, tables).after_note(msg::split_in_progress);
    // Of the sizes split, the 3200-colour stage takes 640 x 400 only.
    work.size_for_3200 = row_bytes == 640;
    return work;
}

}  // namespace tavelin
