#include "image/stage_input.h"

namespace tavelin {

Outcome open_stage_input(BmpReader& reader, const PictureBytes& picture, BmpHeader& header,
                         std::int16_t& split_output) {
    if (!reader.open(picture) || !reader.read_header(header)) return ConversionResult::result_input_error;
    if (header.height != 400) split_output = 0;
    return {};
}

}  // namespace tavelin
