// 16-colour pictures as one-palette 320-mode screens.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork sixteen_color_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
