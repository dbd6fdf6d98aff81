// The opening steps that every conversion stage takes on the input picture.
#pragma once

#include <cstdint>
#include <optional>

#include "core/conversion_types.h"
#include "image/bmp_reader.h"

namespace tavelin {

// Opens the picture and reads its headers into header. A picture that is not 400 lines
// high clears split_output. Returns the stage's result when it cannot go on:
// result_input_error when there is no picture or its header read whole.
[[nodiscard]] std::optional<ConversionResult> open_stage_input(BmpReader& reader,
                                                               const PictureBytes& picture,
                                                               BmpHeader& header,
                                                               std::int16_t& split_output);

}  // namespace tavelin
