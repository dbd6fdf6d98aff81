// 640-mode multipalette colour screens of 16- and 256-colour pictures.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork color_640_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
