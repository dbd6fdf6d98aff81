#include "convert/mono/mono_stage.h"

#include <string>
#include <vector>

#include "convert/mono/mono_rows.h"
#include "image/output_guard.h"
#include "image/screen_output.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

struct MonoOutputs {
    BinaryFile* shr = nullptr;
    BinaryFile* sh2 = nullptr;
    BinaryFile* second_field = nullptr;  // VOX, or 4HB with split output
    BinaryFile* top_half = nullptr;      // 4HT with split output
};

// Opens every output before the first row is read, so an open failure never
// leaves a half-written file.
bool create_outputs(ConversionRun& run, OutputGuard& guard, bool four_hundred, MonoOutputs& o) {
    o.shr = guard.create(run.names.shr_path);
    if (!o.shr) return false;
    if (!four_hundred) return true;
    const bool split = run.settings.split_output == 1;
    if (split && !(o.top_half = guard.create(run.names.top_half_path))) return false;
    o.second_field = guard.create(split ? run.names.bottom_half_path : run.names.vox_path);
    if (!o.second_field) return false;
    o.sh2 = guard.create(run.names.sh2_path);
    return o.sh2 != nullptr;
}

// Rows arrive bottom first: of a 400-line picture the odd line of each pair
// comes first and goes to work_screen_3, the even line to work_screen_1 and the
// blend of both to work_screen_2.
bool read_picture(ConversionRun& run, BmpReader& reader, int mode_width, bool four_hundred) {
    MonoRows rows;
    std::uint8_t* row = run.row_buffer.data();
    const std::size_t row_bytes = run.header.row_bytes();
    int y = 199;
    for (int n = four_hundred ? 400 : 200; n >= 1; --n) {
        if (!reader.read_row(row, row_bytes)) return false;
        expand_mono_row(row, rows, mode_width);
        if (!four_hundred) {
            put_screen_line(row, run.work_screen_1, y--);
        } else if (n % 2 == 0) {
            put_screen_line(row, run.work_screen_3, y);
            blend_mono_rows(row, rows, 0, mode_width);
        } else {
            put_screen_line(row, run.work_screen_1, y);
            blend_mono_rows(row, rows, 1, mode_width);
            put_screen_line(row, run.work_screen_2, y--);
        }
    }
    return true;
}

}  // namespace

ConversionResult convert_mono(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_stage_input(reader, run.input(), run.header, run.settings.split_output)) return *r;
    const BmpHeader& h = run.header;
    if (!h.is_plain_bmp_of_depth(1)) return R::result_not_applicable;
    if (!h.has_screen_size()) return R::result_bad_size;
    if (!reader.skip_color_table(h, 2)) return R::result_input_error;

    const int mode_width = h.width;
    const bool four_hundred = h.height == 400;
    const bool split = run.settings.split_output == 1;
    const std::string mode = mode_width == 640 ? "Mode640" : "Mode320";
    const PaletteBlock palette = mono_palette(mode_width);

    OutputGuard guard;
    MonoOutputs o;
    if (!create_outputs(run, guard, four_hundred, o)) return R::result_output_error;
    if (!read_picture(run, reader, mode_width, four_hundred)) return R::result_input_error;
    reader.close();

    std::vector<std::string> messages;
    if (!finish_single_palette_screen(guard, o.shr, run.work_screen_1, mode_width, palette)) return R::result_output_error;
    messages.push_back("SHR " + mode + " Mono " + run.names.shr_path + " created.");
    if (four_hundred) {
        if (!finish_single_palette_screen(guard, o.sh2, run.work_screen_2, mode_width, palette)) return R::result_output_error;
        messages.push_back("SHR " + mode + " Blended Mono " + run.names.sh2_path + " created.");
        messages.push_back("For non-interlaced display, Try Blended Mono file (2 lines blended into 1)");
        if (split) {
            build_half_screen(run.work_screen_1, run.work_screen_3, run.work_screen_2, 0);
            if (!finish_single_palette_screen(guard, o.top_half, run.work_screen_2, mode_width, palette))
                return R::result_output_error;
            build_half_screen(run.work_screen_1, run.work_screen_3, run.work_screen_2, 100);
            if (!finish_single_palette_screen(guard, o.second_field, run.work_screen_2, mode_width, palette))
                return R::result_output_error;
            messages.push_back("4HT " + mode + " Mono " + run.names.top_half_path + " created.");
            messages.push_back("4HB " + mode + " Mono " + run.names.bottom_half_path + " created.");
        } else {
            if (!finish_single_palette_screen(guard, o.second_field, run.work_screen_3, mode_width, palette))
                return R::result_output_error;
            messages.push_back("VOX " + mode + " Mono " + run.names.vox_path + " created.");
            messages.push_back("Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)");
        }
    }
    guard.keep();
    for (const auto& m : messages) run.out << m << '\n';
    return R::result_ok;
}

}  // namespace tavelin
