#include "convert/palette320/color256_stage.h"

#include <array>

#include "convert/common/repeated_row.h"
#include "convert/palette320/multipalette_common.h"
#include "convert/palette320/multipalette_stage.h"
#include "convert/palette320/row_runs.h"
#include "convert/palette320/split_multipalette.h"
#include "core/messages.h"
#include "shr/row_halving.h"
#include "shr/shr_screen.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// 1 for each colour index the picture uses, 0 for the others; once the
// palette is built, the palette entry of each used index, so the same table
// maps indices to pixel values.
using IndexCounts = std::array<std::uint16_t, 256>;

constexpr int single_palette_colors = 16;

struct Picture {
    std::size_t row_bytes = 320;
    int fields = 1;  // 2 for a 400-line picture: first and second row of each pair
};

// Marks the indices of a 320-index row. A mark is a plain store: a count
// would make each pixel of a run of one index wait for the store of the one
// before.
void mark_indices(const std::uint8_t* row, IndexCounts& used) {
    mark_row_indices(row, [&used](std::uint8_t index) { used[index] = 1; });
}

// Marks, field by field, the indices of every row (of each pair's left pixel
// for a 640-wide picture).
Outcome count_indices(BmpReader& reader, const Picture& pic, std::array<IndexCounts, 2>& sets) {
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    // A row equal to the field's row before marks nothing new.
    std::array<RepeatedRow, 2> last{};
    for (std::size_t y = 0; y < screen_lines; ++y) {
        for (int f = 0; f < pic.fields; ++f) {
            const auto field = static_cast<std::size_t>(f);
            if (!reader.read_row(row, pic.row_bytes)) return ConversionResult::result_input_error;
            if (last[field].repeats(row, pic.row_bytes)) continue;
            if (pic.row_bytes == 640) halve_byte_row(row);
            mark_indices(row, sets[field]);
        }
    }
    return {};
}

bool fits_one_palette(const IndexCounts& counts) {
    int used = 0;
    for (const std::uint16_t c : counts)
        if (c != 0 && ++used > single_palette_colors) return false;
    return true;
}

// The used indices in ascending order, each truncated to 4 bits per channel;
// their counters become their entry numbers.
void build_index_palette(const ColorTable& table, IndexCounts& counts, PaletteBlock& palette) {
    palette.fill(0);
    std::uint16_t next = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        put_truncated_color(&palette[2 * next], &table[4 * i]);
        counts[i] = next++;
    }
}

// 320 indices become 160 bytes of two 4-bit pixel values, left pixel high.
// 320 indices become 160 bytes of two 4-bit pixel values, left pixel high.
void pack_indices(std::uint8_t* row, const IndexCounts& map) { pack_row_pairs(row, map); }

// Rows arrive bottom first; of a 400-line picture the first row of each pair
// is an odd picture line and goes to the first field's screen (the VOX file),
// the second to the second field's (the SHR file).
Outcome read_screens(BmpReader& reader, const Picture& pic, const std::array<IndexCounts, 2>& maps,
                     std::array<Plane, 2>& fields) {
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    // One palette a field: a row equal to the field's row before packs alike.
    std::array<PackedLines, 2> packed{};
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (int f = 0; f < pic.fields; ++f) {
            if (!reader.read_row(row, pic.row_bytes)) return ConversionResult::result_input_error;
            PackedLines& field = packed[static_cast<std::size_t>(f)];
            if (!field.repeats(row, pic.row_bytes, 0)) {
                if (pic.row_bytes == 640) halve_byte_row(row);
                pack_indices(row, maps[static_cast<std::size_t>(f)]);
            }
            field.put(row, fields[static_cast<std::size_t>(f)], y);
        }
    }
    return {};
}

// One palette per field: the VOX screen (first rows of the pairs) and the SHR
// screen of a 400-line picture, or the SHR screen alone.
StageWork single_palette_work(BmpReader& reader, const ConversionRun& run, const Picture& pic, ColorTable& table,
                              std::array<IndexCounts, 2>& sets) {
    const bool two_fields = pic.fields == 2;
    std::array<PaletteBlock, 2> palettes{};
    build_index_palette(table, sets[0], palettes[0]);
    if (two_fields) build_index_palette(table, sets[1], palettes[1]);
    if (const Outcome o = reread_input(reader, run, table); !o.ok()) return o;
    std::array<Plane, 2> fields{screen_plane(), two_fields ? screen_plane() : Plane()};
    if (const Outcome o = read_screens(reader, pic, sets, fields); !o.ok()) return o;

    StageWork work;
    // Each screen takes its plane over: nothing reads them again.
    work.add(two_fields ? FileKind::vox : FileKind::shr,
             ScreenFile::single_palette(std::move(fields[0]), 320, palettes[0]));
    if (two_fields) work.add(FileKind::shr, ScreenFile::single_palette(std::move(fields[1]), 320, palettes[1]));
    work.line(format_message(msg::single_palette_shr_created, run.names.shr_path));
    if (pic.row_bytes == 640) work.line(std::string(msg::horizontal_reduced));
    if (two_fields) work.line(std::string(msg::vertical_reduced));
    return work;
}

}  // namespace

StageWork color_256_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    BmpHeader h;
    ColorTable table{};
    if (const Outcome o = open_256_color_input(reader, run, picture, h, table); !o.ok()) return o;

    const Picture pic{h.row_bytes(), h.height == 400 ? 2 : 1};
    if (run.half_screens(h)) return split_multipalette_work(run, reader, pic.row_bytes, table);

    std::array<IndexCounts, 2> sets{};
    if (const Outcome o = count_indices(reader, pic, sets); !o.ok()) return o;
    for (int f = 0; f < pic.fields; ++f) {
        if (!fits_one_palette(sets[static_cast<std::size_t>(f)])) return multipalette_320_work(run, picture);
    }
    return single_palette_work(reader, run, pic, table, sets);
}

}  // namespace tavelin
