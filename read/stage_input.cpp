/*
 * Gives stages one shared way to start on their input.
 */
#include "read/stage_input.h"

namespace tavelin {

Outcome open_stage_input(BmpReader& reader, const StagePicture& picture, BmpHeader& header) {
    // The || skips read_header() when open() has failed.
    if (!reader.open(picture) || !reader.read_header(header)) return ConversionResult::result_input_error;
    return {};
}

}  // namespace tavelin
