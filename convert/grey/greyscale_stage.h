// 16-level greyscale screens in 320 mode.
#pragma once

#include "core/conversion_run.h"
#include "image/stage_files.h"

namespace tavelin {

// The screens of run.input(), computed without touching the disk.
[[nodiscard]] StageWork greyscale_work(ConversionRun& run);

// greyscale_work, then the files written.
[[nodiscard]] ConversionResult convert_greyscale(ConversionRun& run);

}  // namespace tavelin
