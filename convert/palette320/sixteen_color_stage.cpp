// 16-colour pictures as one-palette 320-mode screens. The BMP's pixel indices
// are the screen's pixel values and its colour table is the one palette: a
// 4-bit BMP row and a 320-mode screen line pack two pixels a byte the same way,
// so a 320-wide row is copied byte for byte and a 640-wide one is halved first.
#include "convert/palette320/sixteen_color_stage.h"

#include <array>
#include <string>
#include <vector>

#include "color/ega_snap.h"
#include "image/output_guard.h"
#include "image/row_halving.h"
#include "image/screen_output.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr int table_entries = 16;
using SixteenColorTable = std::array<std::uint8_t, table_entries * bmp_color_entry_size>;

struct SixteenColorOutputs {
    BinaryFile* shr = nullptr;
    BinaryFile* vox = nullptr;       // 400 lines without split output
    BinaryFile* top_half = nullptr;  // 400 lines with split output
    BinaryFile* bottom_half = nullptr;
};

// Every output exists before the first row is read; the guard removes the ones
// already made when a later one cannot be created.
bool create_outputs(ConversionRun& run, OutputGuard& guard, bool four_hundred, bool split,
                    SixteenColorOutputs& o) {
    if (!(o.shr = guard.create(run.names.shr_path))) return false;
    if (!four_hundred) return true;
    if (!split) return (o.vox = guard.create(run.names.vox_path)) != nullptr;
    if (!(o.top_half = guard.create(run.names.top_half_path))) return false;
    return (o.bottom_half = guard.create(run.names.bottom_half_path)) != nullptr;
}

// Entry i of the palette is table entry i with each channel cut to its top four bits.
void build_palette(const SixteenColorTable& table, PaletteBlock& palette) {
    for (std::size_t i = 0; i < table_entries; ++i)
        put_truncated_color(palette.data() + 2 * i, table.data() + bmp_color_entry_size * i);
}

// Rows arrive bottom first. A 200-line picture fills work_screen_1 from line 199
// up; of a 400-line picture each pair brings the odd line (to work_screen_3)
// before the even one (to work_screen_1), and the screen line steps up after both.
bool read_picture(ConversionRun& run, BmpReader& reader, bool four_hundred) {
    std::uint8_t* row = run.row_buffer.data();
    const std::size_t row_bytes = run.header.row_bytes();
    const bool halved = run.header.width == 640;
    const int rows = four_hundred ? 400 : 200;
    for (int k = 0; k < rows; ++k) {
        if (!reader.read_row(row, row_bytes)) return false;
        if (halved) halve_nibble_row(row);
        const int line = 199 - (four_hundred ? k / 2 : k);
        const bool odd_line = four_hundred && k % 2 == 0;
        put_screen_line(row, odd_line ? run.work_screen_3 : run.work_screen_1, line);
    }
    return true;
}

}  // namespace

ConversionResult convert_16_color(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_stage_input(reader, run.input(), run.header, run.settings.split_output)) return *r;
    const BmpHeader& h = run.header;
    if (!h.is_plain_bmp_of_depth(4)) return R::result_not_applicable;
    if (!h.has_screen_size()) return R::result_bad_size;

    SixteenColorTable table{};
    if (!reader.read_color_table(h, table.data(), table_entries)) return R::result_input_error;

    const bool four_hundred = h.height == 400;
    const bool split = run.settings.split_output == 1;
    const bool halved = h.width == 640;

    OutputGuard guard;
    SixteenColorOutputs o;
    if (!create_outputs(run, guard, four_hundred, split, o)) return R::result_output_error;

    if (run.settings.ega_snap == 1) snap_palette_to_ega(table.data(), ega_sixteen_color_table, table_entries);
    build_palette(table, run.palette_block);
    if (!read_picture(run, reader, four_hundred)) return R::result_input_error;
    reader.close();

    const PaletteBlock& palette = run.palette_block;
    std::vector<std::string> messages;
    if (!finish_single_palette_screen(guard, o.shr, run.work_screen_1, 320, palette)) return R::result_output_error;
    messages.push_back("SHR Mode320 Color SinglePalette " + run.names.shr_path + " created.");
    if (four_hundred && split) {
        build_half_screen(run.work_screen_1, run.work_screen_3, run.work_screen_2, 0);
        if (!finish_single_palette_screen(guard, o.top_half, run.work_screen_2, 320, palette)) return R::result_output_error;
        messages.push_back("4HT Mode320 Color SinglePalette " + run.names.top_half_path + " created.");
        build_half_screen(run.work_screen_1, run.work_screen_3, run.work_screen_2, 100);
        if (!finish_single_palette_screen(guard, o.bottom_half, run.work_screen_2, 320, palette)) return R::result_output_error;
        messages.push_back("4HB Mode320 Color SinglePalette " + run.names.bottom_half_path + " created.");
    } else if (four_hundred) {
        if (!finish_single_palette_screen(guard, o.vox, run.work_screen_3, 320, palette)) return R::result_output_error;
        messages.push_back("VOX Mode320 Color SinglePalette " + run.names.vox_path + " created.");
        messages.push_back("Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)");
    }
    if (halved) messages.push_back("Horizontal Resolution reduced from 640 to 320 (lossy)");

    guard.keep();
    for (const auto& m : messages) run.out << m << '\n';
    return R::result_ok;
}

}  // namespace tavelin
