// A 24-bit picture of at most 256 colours rewritten as a temporary 256-colour BMP.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The temporary picture of picture, computed without touching the disk;
// result_not_applicable when the picture has more than 256 colours.
[[nodiscard]] StageWork true_color_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
