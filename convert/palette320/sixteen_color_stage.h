// 16-colour pictures as one-palette 320-mode screens.
#pragma once

#include "core/conversion_run.h"
#include "write/stage_files.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork sixteen_color_work(ConversionRun& run, const PictureBytes& picture);

}  // namespace tavelin
