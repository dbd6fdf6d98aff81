#include "driver/optimised_run.h"

#include <string>

#include "convert/optimised/optimised_conversion.h"
#include "core/messages.h"
#include "image/bmp_picture.h"
#include "image/output_guard.h"

namespace tavelin {

namespace {

OptimisedMode mode_of(PictureMode mode) {
    switch (mode) {
    case PictureMode::shr: return OptimisedMode::shr;
    case PictureMode::mode640: return OptimisedMode::mode640;
    case PictureMode::mode3200:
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

// The file a part is written to: the cascade's names for the same kinds of file.
const std::string& path_of(const FileNames& names, OptimisedMode mode, FieldPart part) {
    const bool brooks = mode == OptimisedMode::mode3200;
    switch (part) {
    case FieldPart::odd_lines: return brooks ? names.vo3_path : names.vox_path;
    case FieldPart::top_half: return names.top_half_path;
    case FieldPart::bottom_half: return names.bottom_half_path;
    case FieldPart::only:
    case FieldPart::even_lines: break;
    }
    return brooks ? names.sh3_path : names.shr_path;
}

std::string_view created_message(OptimisedMode mode) {
    switch (mode) {
    case OptimisedMode::shr: return msg::optimised_shr_created;
    case OptimisedMode::mode640: return msg::optimised_640_created;
    case OptimisedMode::mode3200: break;
    }
    return msg::optimised_3200_created;
}

std::string_view read_error_message(BmpPictureError error) {
    switch (error) {
    case BmpPictureError::not_24_bit: return msg::optimised_not_24_bit;
    case BmpPictureError::not_screen_size: return msg::optimised_bad_size;
    case BmpPictureError::cannot_read: break;
    }
    return msg::optimised_input_error;
}

}  // namespace

int run_optimised(ConversionRun& run, const ToolOptions& options) {
    const std::string& input = run.names.saved_input_path;
    const BmpPictureRead read = read_bmp_picture(input);
    if (read.error) {
        run.out << format_message(read_error_message(*read.error), input);
        return 1;
    }
    const OptimisedMode mode = mode_of(options.mode);
    const auto files = convert_optimised(read.picture, mode, dither_of(options.dither), run.settings.split_output == 1);

    OutputGuard guard;
    std::string created;
    for (const OptimisedFile& file : files) {
        const std::string& path = path_of(run.names, mode, file.part);
        BinaryFile* out = guard.create(path);
        if (out) out->write_all(file.bytes.data(), file.bytes.size());
        if (!out || !guard.finish(out)) {
            run.out << format_message(msg::optimised_output_error, input);
            return 1;
        }
        created += format_message(created_message(mode), path);
    }
    guard.keep();
    run.out << created << format_message(msg::optimised_done, input);
    return 0;
}

}  // namespace tavelin
