// 3200-colour pictures with a palette for every line, and their preview.
#pragma once

#include "core/conversion_run.h"
#include "write/output_writer.h"
#include "write/stage_files.h"

namespace tavelin {

// The 3200-colour files and the preview of picture, computed without
// touching the disk.
[[nodiscard]] StageWork color_3200_work(ConversionRun& run, const PictureBytes& picture);
// The same, making the stage's files ahead through outputs while the lines
// are computed (see StageOutputs).
[[nodiscard]] StageWork color_3200_work(ConversionRun& run, const PictureBytes& picture, StageOutputs* outputs);

}  // namespace tavelin
