// Stage 0: 2-colour pictures as black-and-white screens.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_mono(ConversionRun& run);

}  // namespace tavelin
