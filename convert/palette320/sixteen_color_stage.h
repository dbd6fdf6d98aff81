// 16-colour pictures as one-palette 320-mode screens.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_16_color(ConversionRun& run);

}  // namespace tavelin
