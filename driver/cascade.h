// The conversion cascade: stages tried in a fixed order until one ends it.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

// Runs the cascade from run.first_stage, prints the final message and returns
// the result of the last stage run.
[[nodiscard]] ConversionResult run_cascade(ConversionRun& run);

}  // namespace tavelin
