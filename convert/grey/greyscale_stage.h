// 16-level greyscale screens in 320 mode.
#pragma once

#include "core/conversion_run.h"
#include "write/output_writer.h"
#include "write/stage_files.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork greyscale_work(ConversionRun& run, const PictureBytes& picture);
// The same, making the screens' files ahead through outputs while the lines
// of a 400-line picture are computed (see StageOutputs).
[[nodiscard]] StageWork greyscale_work(ConversionRun& run, const PictureBytes& picture, StageOutputs* outputs);

}  // namespace tavelin
