// 7-step dithered grey screens in 640 mode.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_grey_dither_640(ConversionRun& run);

}  // namespace tavelin
