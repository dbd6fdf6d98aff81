// 256-colour pictures in 320 mode: one palette when the picture allows it, else multipalette.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_256_color(ConversionRun& run);

}  // namespace tavelin
