// The opening steps that every conversion stage takes on the input picture.
#pragma once

#include <cstdint>

#include "core/outcome.h"
#include "read/bmp_reader.h"

namespace tavelin {

// Opens the picture and reads its headers into header. The outcome is
// result_input_error when there is no picture or its header cannot be read
// whole. (Whether the picture becomes half screens is the run's to tell from
// the header: see ConversionRun::half_screens.)
[[nodiscard]] Outcome open_stage_input(BmpReader& reader, const StagePicture& picture, BmpHeader& header);

}  // namespace tavelin
