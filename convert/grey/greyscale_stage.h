// 16-level greyscale screens in 320 mode.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_greyscale(ConversionRun& run);

}  // namespace tavelin
