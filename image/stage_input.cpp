#include "image/stage_input.h"

namespace tavelin {

std::optional<ConversionResult> open_stage_input(BmpReader& reader, const PictureBytes& picture,
                                                 BmpHeader& header, std::int16_t& split_output) {
    if (!reader.open(picture)) return ConversionResult::result_input_error;
    if (!reader.read_header(header)) {
        reader.close();
        return ConversionResult::result_input_error;
    }
    if (header.height != 400) split_output = 0;
    return std::nullopt;
}

}  // namespace tavelin
