#include "convert/optimised/optimised_conversion.h"

#include "convert/optimised/mode3200.h"
#include "convert/optimised/palette_screen.h"

namespace tavelin {

namespace {

std::vector<FieldPart> parts_of(FittedPixels picture, OptimisedMode mode, bool half_screens) {
    if (picture.height != 2 * field_lines) return {FieldPart::only};
    if (half_screens && mode != OptimisedMode::mode3200) return {FieldPart::top_half, FieldPart::bottom_half};
    return {FieldPart::even_lines, FieldPart::odd_lines};
}

}  // namespace

OptimisedMode automatic_mode(FittedPixels picture, bool half_screens) {
    const auto every_screen_exact = [&](OptimisedMode mode) {
        const bool mode640 = mode == OptimisedMode::mode640;
        for (const FieldPart part : parts_of(picture, mode, half_screens))
            if (!exact_screen(make_screen_field(picture, part, mode640 ? 640 : 320), mode640)) return false;
        return true;
    };
    if (picture.width == 640 && every_screen_exact(OptimisedMode::mode640)) return OptimisedMode::mode640;
    return every_screen_exact(OptimisedMode::shr) ? OptimisedMode::shr : OptimisedMode::mode3200;
}

std::vector<OptimisedFile> convert_optimised(FittedPixels picture, OptimisedMode mode, Dither dither,
                                             bool half_screens) {
    std::vector<OptimisedFile> files;
    const std::size_t width = mode == OptimisedMode::mode640 ? 640 : 320;
    for (const FieldPart part : parts_of(picture, mode, half_screens)) {
        const ScreenField field = make_screen_field(picture, part, width);
        OptimisedFile file{part, {}};
        if (mode == OptimisedMode::mode3200) file.bytes = convert_field_3200(field, dither);
        else if (auto exact = exact_screen(field, mode == OptimisedMode::mode640)) file.bytes = std::move(*exact);
        else if (mode == OptimisedMode::mode640 && picture.width == 320)
            file.bytes = convert_pairs_640(make_screen_field(picture, part, 320), field, dither);
        else file.bytes = convert_field_palettes(field, dither, mode == OptimisedMode::mode640);
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace tavelin
