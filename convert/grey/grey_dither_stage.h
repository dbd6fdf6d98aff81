// 7-step dithered grey screens in 640 mode.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork grey_dither_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
