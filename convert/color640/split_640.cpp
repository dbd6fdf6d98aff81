// Half-screen file layout: 32000 pixel bytes, 200 control bytes naming
// palettes 0-7 (640-mode bit set), 56 zero bytes, then 16 palettes: the file's
// own eight first, the other half's eight behind them. The file's rows come
// bottom line first, so the first 200 rows read are the bottom half.
#include "convert/color640/split_640.h"

#include <algorithm>
#include <array>
#include <string>

#include "convert/color640/mode640_lines.h"
#include "convert/color640/palette_packing_640.h"
#include "core/messages.h"

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr std::size_t half_palettes = 8;

// The file's own eight palettes, then the other half's eight.
void put_palettes(ScreenFile& screen, const ConversionRun& run, const PaletteTables& tables, std::size_t first) {
    for (std::size_t p = 0; p < half_palettes; ++p) screen.palettes[first + p] = palette_block_640(run, tables, p);
}

}  // namespace

StageWork color_640_split_work(ConversionRun& run, BmpReader& reader, const BmpHeader& header, PaletteTables& tables) {
    FieldLineColors lower{}, upper{};
    if (const Outcome o = collect_line_colors(tables.colors, reader, header, {&lower}); !o.ok()) return o;
    if (const Outcome o = collect_line_colors(tables.colors, reader, header, {&upper}); !o.ok()) return o;
    if (const Outcome o = pack_line_palettes_640(tables.palettes, lower, true); !o.ok()) return o;

    if (const Outcome o = reread_palette_640(run, reader, header, tables.colors.source); !o.ok()) return o;
    Plane pixels = screen_plane();  // each half's in turn
    if (const Outcome o = pack_screen_rows(tables, reader, header, 1, 0, pixels); !o.ok()) return o;
    ScreenFile bottom = pixels_and_control_bytes(tables.palettes, pixels);
    put_palettes(bottom, run, tables, 0);

    if (const Outcome o = pack_line_palettes_640(tables.palettes, upper, true); !o.ok())
        return StageWork::stopped(o, {FileKind::bottom_half});
    if (const Outcome o = pack_screen_rows(tables, reader, header, 1, 0, pixels); !o.ok())
        return StageWork::stopped(o, {FileKind::bottom_half});
    ScreenFile top = pixels_and_control_bytes(tables.palettes, pixels);
    put_palettes(top, run, tables, 0);
    put_palettes(bottom, run, tables, half_palettes);
    std::copy_n(bottom.palettes.begin(), half_palettes, top.palettes.begin() + half_palettes);

    StageWork work;
    work.add(FileKind::bottom_half, std::move(bottom));
    work.add(FileKind::top_half, std::move(top));
    work.line(format_message(msg::mode640_top_half_created, run.names.top_half_path));
    work.line(format_message(msg::mode640_bottom_half_created, run.names.bottom_half_path));
    return work;
}

}  // namespace tavelin
