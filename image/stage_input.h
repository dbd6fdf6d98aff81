// The opening steps that every conversion stage takes on the input picture.
#pragma once

#include <cstdint>

#include "core/outcome.h"
#include "image/bmp_reader.h"

namespace tavelin {

// Opens the picture and reads its headers into header. A picture that is not
// 400 lines high clears split_output. The outcome is result_input_error when
// there is no picture or its header cannot be read whole.
[[nodiscard]] Outcome open_stage_input(BmpReader& reader, const PictureBytes& picture, BmpHeader& header,
                                       std::int16_t& split_output);

}  // namespace tavelin
