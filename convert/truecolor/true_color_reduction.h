// A 24-bit picture of at most 256 colours rewritten as a temporary 256-colour BMP.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

// result_ok when the temporary BMP was written; anything else otherwise.
[[nodiscard]] ConversionResult reduce_true_color(ConversionRun& run);

}  // namespace tavelin
