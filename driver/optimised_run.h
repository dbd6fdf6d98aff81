// Runs one optimised conversion (--mode) in place of the cascade: reads the
// input picture, converts it and writes its files through one guard, so a run
// that fails leaves none of them behind.
#pragma once

#include "core/conversion_run.h"
#include "core/tool_options.h"

namespace tavelin {

// The exit status: 0 when every file was written.
[[nodiscard]] int run_optimised(ConversionRun& run, const ToolOptions& options);

}  // namespace tavelin
