// 16- and 256-colour pictures as 640-mode multipalette screens. In 640 mode each
// byte holds four 2-bit pixels and the pixel at each place of the byte picks
// from four colours of its own, so a line can be shown exactly when no column
// group needs more than four colours and the lines fit into 16 palettes.
// Otherwise the stage declines and the one-palette 320-mode stage follows.
#include "convert/color640/color640_stage.h"

#include "convert/color640/mode640_lines.h"
#include "convert/color640/palette_packing_640.h"
#include "convert/color640/split_640.h"
#include "convert/common/quantized_palette.h"
#include "core/messages.h"
#include "read/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// A line of too many colours ends the stage with a word, and the cascade goes
// on to the 16-colour stage: the word is one of the stage's notes.
StageWork declined_aloud(StageWork work) {
    if (work.outcome.give_up_reason.empty()) return work;
    work.note(work.outcome.give_up_reason);
    work.outcome = R::result_not_applicable;
    return work;
}

// Packs the pixels through the palettes packed last into one whole screen,
// added to work as a file of the kind given: 400-row pictures read two rows a
// line and pack the one at place `packed`.
Outcome make_screen(const ConversionRun& run, BmpReader& reader, const BmpHeader& header, PaletteTables& tables,
                    int rows_per_line, int packed, StageWork& work, FileKind kind) {
    if (const Outcome o = reread_palette_640(run, reader, header, tables.colors.source); !o.ok()) return o;
    Plane pixels = screen_plane();
    if (const Outcome o = pack_screen_rows(tables, reader, header, rows_per_line, packed, pixels); !o.ok()) return o;
    ScreenFile screen = pixels_and_control_bytes(tables.palettes, pixels);
    for (std::size_t p = 0; p < palette_count_in_file; ++p) screen.palettes[p] = palette_block_640(run, tables, p);
    work.add(kind, std::move(screen));
    return {};
}

// Of each pair of rows of a 400-row picture the odd picture line comes first:
// field 1 is the VOX screen, field 2 the SHR screen.
StageWork interlaced_work(const ConversionRun& run, BmpReader& reader, const BmpHeader& header, PaletteTables& tables) {
    const bool four_hundred = header.height == 400;
    FieldLineColors field_1{}, field_2{};
    if (const Outcome o = four_hundred ? collect_line_colors(tables.colors, reader, header, {&field_1, &field_2})
                                       : collect_line_colors(tables.colors, reader, header, {&field_1});
        !o.ok())
        return o;
    if (const Outcome o = pack_line_palettes_640(tables.palettes, field_1, false); !o.ok()) return o;

    const int rows_per_line = four_hundred ? 2 : 1;
    StageWork work;
    const FileKind first = four_hundred ? FileKind::vox : FileKind::shr;
    if (const Outcome o = make_screen(run, reader, header, tables, rows_per_line, 0, work, first); !o.ok()) return o;
    if (!four_hundred) {
        work.line(format_message(msg::mode640_shr_created, run.names.shr_path));
        return work;
    }

    if (const Outcome o = pack_line_palettes_640(tables.palettes, field_2, false); !o.ok()) return work.stop(o);
    if (const Outcome o = make_screen(run, reader, header, tables, rows_per_line, 1, work, FileKind::shr); !o.ok())
        return work.stop(o);
    work.line(format_message(msg::mode640_shr_created, run.names.shr_path));
    work.line(std::string(msg::vertical_reduced));
    work.line(format_message(msg::mode640_vox_created, run.names.vox_path));
    return work;
}

}  // namespace

StageWork color_640_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    BmpHeader h;
    if (const Outcome o = open_stage_input(reader, picture, h); !o.ok()) return o;
    if (!h.is_plain_bmp() || (h.bit_count != 4 && h.bit_count != 8)) return R::result_not_applicable;
    // 320 x 200 is left to the 320-mode stages, which show it without loss;
    // a size that is no screen's is theirs to judge too.
    if (h.has_size(320, 200) || !h.has_screen_size()) return R::result_not_applicable;
    PaletteTables tables;
    if (const Outcome o = read_palette_640(run, reader, h, tables.colors.source); !o.ok()) return o;

    build_quantized_palette(tables.colors, run.settings.mode640_threshold);
    StageWork work =
        run.half_screens(h) ? color_640_split_work(run, reader, h, tables) : interlaced_work(run, reader, h, tables);
    return declined_aloud(std::move(work)).after_note(msg::mode640_in_progress);
}

}  // namespace tavelin
