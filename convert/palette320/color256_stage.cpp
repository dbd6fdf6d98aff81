#include "convert/palette320/color256_stage.h"

#include <array>

#include "convert/palette320/multipalette_common.h"
#include "convert/palette320/multipalette_stage.h"
#include "convert/palette320/split_multipalette.h"
#include "image/output_guard.h"
#include "image/screen_output.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// Pixels per colour index; once the palette is built, the palette entry of each
// used index, so the same table maps indices to pixel values.
using IndexCounts = std::array<std::uint16_t, 256>;

constexpr int single_palette_colors = 16;

struct Picture {
    std::size_t row_bytes = 320;
    int fields = 1;  // 2 for a 400-line picture: first and second row of each pair
};

// Counts, field by field, the indices of every row (of each pair's left pixel
// for a 640-wide picture).
bool count_indices(BmpReader& reader, ConversionRun& run, const Picture& pic,
                   std::array<IndexCounts, 2>& sets) {
    const std::uint8_t* row = run.row_buffer.data();
    for (std::size_t y = 0; y < screen_lines; ++y) {
        for (int f = 0; f < pic.fields; ++f) {
            if (!read_320_row(reader, run, pic.row_bytes)) return false;
            for (int x = 0; x < 320; ++x) ++sets[static_cast<std::size_t>(f)][row[x]];
        }
    }
    return true;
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
void pack_indices(std::uint8_t* row, const IndexCounts& map) {
    for (std::size_t k = 0; k < screen_line_bytes; ++k)
        row[k] = static_cast<std::uint8_t>((map[row[2 * k]] << 4) | map[row[2 * k + 1]]);
}

// Rows arrive bottom first; of a 400-line picture the first row of each pair
// is an odd picture line and goes to work_screen_1 (the VOX file), the second
// to work_screen_3 (the SHR file).
bool read_screens(BmpReader& reader, ConversionRun& run, const Picture& pic,
                  const std::array<IndexCounts, 2>& maps) {
    std::uint8_t* row = run.row_buffer.data();
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (int f = 0; f < pic.fields; ++f) {
            if (!read_320_row(reader, run, pic.row_bytes)) return false;
            pack_indices(row, maps[static_cast<std::size_t>(f)]);
            put_screen_line(row, f == 0 ? run.work_screen_1 : run.work_screen_3, y);
        }
    }
    return true;
}

R write_single_palette(BmpReader& reader, ConversionRun& run, const Picture& pic,
                       std::array<IndexCounts, 2>& sets) {
    const bool two_fields = pic.fields == 2;
    OutputGuard guard;
    BinaryFile* first = guard.create(two_fields ? run.names.vox_path : run.names.shr_path);
    if (!first) return R::result_output_error;
    BinaryFile* shr = two_fields ? guard.create(run.names.shr_path) : first;
    if (!shr) return R::result_output_error;

    PaletteBlock second_palette_block{};
    build_index_palette(run.bmp_palette, sets[0], run.palette_block);
    if (two_fields) build_index_palette(run.bmp_palette, sets[1], second_palette_block);
    if (!reread_input(reader, run) || !read_screens(reader, run, pic, sets)) return R::result_input_error;
    reader.close();

    if (!finish_single_palette_screen(guard, first, run.work_screen_1, 320, run.palette_block))
        return R::result_output_error;
    if (two_fields && !finish_single_palette_screen(guard, shr, run.work_screen_3, 320, second_palette_block))
        return R::result_output_error;
    guard.keep();
    run.out << "SHR Mode320 Color SinglePalette " << run.names.shr_path << " created.\n";
    if (pic.row_bytes == 640) run.out << "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
    if (two_fields) run.out << "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";
    return R::result_ok;
}

}  // namespace

ConversionResult convert_256_color(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_256_color_input(reader, run)) return *r;
    const BmpHeader& h = run.header;

    const Picture pic{h.row_bytes(), h.height == 400 ? 2 : 1};
    if (run.settings.split_output == 1) return convert_split_multipalette(run, reader, pic.row_bytes);

    std::array<IndexCounts, 2> sets{};
    if (!count_indices(reader, run, pic, sets)) return R::result_input_error;
    for (int f = 0; f < pic.fields; ++f) {
        if (!fits_one_palette(sets[static_cast<std::size_t>(f)])) {
            reader.close();
            return convert_multipalette_320(run);
        }
    }
    return write_single_palette(reader, run, pic, sets);
}

}  // namespace tavelin
