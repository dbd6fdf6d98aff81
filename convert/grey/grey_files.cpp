#include "convert/grey/grey_files.h"

#include "image/screen_output.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

std::optional<R> size_result(const BmpHeader& h) {
    if (h.has_size(320, 200) || h.has_size(640, 400)) return std::nullopt;
    if (h.has_size(320, 400) || h.has_size(640, 200)) return R::result_no_brooks_size;
    return R::result_bad_size;
}

}  // namespace

std::optional<ConversionResult> open_grey_input(ConversionRun& run, BmpReader& reader) {
    if (auto r = open_stage_input(reader, run.input(), run.header, run.settings.split_output)) return r;
    const BmpHeader& h = run.header;
    if (!h.is_plain_bmp_of_depth(8) && !h.is_plain_bmp_of_depth(24)) return R::result_not_applicable;
    if (auto r = size_result(h)) return r;
    const bool table_read = h.bit_count == 8 ? reader.read_color_table(h, run.bmp_palette.data(), 256)
                                             : reader.skip_color_table(h, 0);
    if (!table_read) return R::result_input_error;
    return std::nullopt;
}

bool create_grey_outputs(const ConversionRun& run, OutputGuard& guard, bool four_hundred, GreyOutputs& o) {
    o.shr = guard.create(run.names.shr_path);
    if (!o.shr) return false;
    if (!four_hundred) return true;
    if (run.settings.split_output == 1) {
        o.top_half = guard.create(run.names.top_half_path);
        return o.top_half && (o.bottom_half = guard.create(run.names.bottom_half_path)) != nullptr;
    }
    o.vox = guard.create(run.names.vox_path);
    return o.vox && (o.voc = guard.create(run.names.voc_path)) != nullptr;
}

bool write_grey_extra_screens(ConversionRun& run, OutputGuard& guard, const GreyOutputs& o, int mode_width,
                              const GreyScreenLabels& labels, std::vector<std::string>& messages) {
    const PaletteBlock& palette = run.palette_block;
    if (run.settings.split_output == 1) {
        build_half_screen(run.work_screen_3, run.work_screen_2, run.work_screen_1, 0);
        if (!finish_single_palette_screen(guard, o.top_half, run.work_screen_1, mode_width, palette)) return false;
        messages.push_back(labels.top_half + run.names.top_half_path + " created.");
        build_half_screen(run.work_screen_3, run.work_screen_2, run.work_screen_1, 100);
        if (!finish_single_palette_screen(guard, o.bottom_half, run.work_screen_1, mode_width, palette)) return false;
        messages.push_back(labels.bottom_half + run.names.bottom_half_path + " created.");
        return true;
    }
    if (!finish_single_palette_screen(guard, o.vox, run.work_screen_2, mode_width, palette)) return false;
    if (!finish_single_palette_screen(guard, o.voc, run.work_screen_3, mode_width, palette)) return false;
    messages.push_back(labels.voc + run.names.voc_path + " created.");
    messages.push_back(labels.vox + run.names.vox_path + " created.");
    messages.push_back("Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)");
    return true;
}

}  // namespace tavelin
