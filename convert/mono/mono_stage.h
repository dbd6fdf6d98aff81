// Stage 0: 2-colour pictures as black-and-white screens.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork mono_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
