#include "library/optimised_run.h"

#include <algorithm>
#include <string>

#include "convert/common/stage_work.h"
#include "convert/optimised/optimised_conversion.h"
#include "core/messages.h"
#include "write/output_writer.h"

namespace tavelin {

namespace {

OptimisedMode mode_of(PictureMode mode) {
    switch (mode) {
    case PictureMode::shr: return OptimisedMode::shr;
    case PictureMode::mode640: return OptimisedMode::mode640;
    case PictureMode::mode3200:
    case PictureMode::automatic:
    case PictureMode::cascade: break;
    }
    return OptimisedMode::mode3200;
}

// The benchmark's choice when no --dither is given (README, picture quality).
Dither dither_of(DitherChoice choice) {
    switch (choice) {
    case DitherChoice::sierra: return Dither::sierra;
    case DitherChoice::atkinson: return Dither::atkinson;
    case DitherChoice::ordered: return Dither::ordered;
    case DitherChoice::none: return Dither::none;
    case DitherChoice::fs:
    case DitherChoice::standard: break;
    }
    return Dither::fs;
}

// The kind a part is written as: the cascade's names for the same kinds of file.
FileKind kind_of(OptimisedMode mode, FieldPart part) {
    const bool mode3200 = mode == OptimisedMode::mode3200;
    switch (part) {
    case FieldPart::odd_lines: return mode3200 ? FileKind::vo3 : FileKind::vox;
    case FieldPart::top_half: return FileKind::top_half;
    case FieldPart::bottom_half: return FileKind::bottom_half;
    case FieldPart::only:
    case FieldPart::even_lines: break;
    }
    return mode3200 ? FileKind::sh3 : FileKind::shr;
}

// The typed content of a converted file's bytes (layouts in core/screen_layout.h
// and convert/common/stage_work.h).
FileContent content_of(OptimisedMode mode, const std::vector<std::uint8_t>& bytes) {
    const auto at = [&bytes](std::size_t offset) { return bytes.begin() + static_cast<std::ptrdiff_t>(offset); };
    if (mode == OptimisedMode::mode3200) {
        Mode3200File file;
        std::copy(at(0), at(mode3200_pixel_bytes), file.pixels.begin());
        std::copy(at(mode3200_pixel_bytes), at(mode3200_pixel_bytes + mode3200_palettes_bytes),
                  file.line_palettes.begin());
        return file;
    }
    ScreenFile file;
    std::copy(at(0), at(screen_pixel_bytes), file.pixels.begin());
    std::copy(at(scb_offset), at(palettes_offset), file.control.begin());
    for (std::size_t p = 0; p < palette_count_in_file; ++p)
        std::copy(at(palettes_offset + p * palette_bytes), at(palettes_offset + (p + 1) * palette_bytes),
                  file.palettes[p].begin());
    return file;
}

std::string_view created_message(OptimisedMode mode) {
    switch (mode) {
    case OptimisedMode::shr: return msg::optimised_shr_created;
    case OptimisedMode::mode640: return msg::optimised_640_created;
    case OptimisedMode::mode3200: break;
    }
    return msg::optimised_3200_created;
}

}  // namespace

ConversionResult run_optimised(ConversionRun& run, FittedPixels picture, PictureMode picture_mode,
                               DitherChoice dither) {
    const bool half_screens = run.settings.half_screens;
    const OptimisedMode mode =
        picture_mode == PictureMode::automatic ? automatic_mode(picture, half_screens) : mode_of(picture_mode);
    const auto files = convert_optimised(picture, mode, dither_of(dither), half_screens);
    StageWork work;
    for (const OptimisedFile& file : files) {
        const FileKind kind = kind_of(mode, file.part);
        work.add(kind, content_of(mode, file.bytes));
        work.line(format_message(created_message(mode), path_of(run.names, kind)));
    }
    return write_stage_files(run, work).ok() ? ConversionResult::result_ok : ConversionResult::result_output_error;
}

}  // namespace tavelin
