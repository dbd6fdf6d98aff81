// 3200-colour pictures with a palette for every line, and their preview.
#pragma once

#include "convert/common/stage_sink.h"
#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The 3200-colour files and the preview of picture, computed without
// touching the disk.
[[nodiscard]] StageWork color_3200_work(ConversionRun& run, const StagePicture& picture);
// The same, having sink make the stage's files ahead and write the preview
// while the lines are computed (see StageSink).
[[nodiscard]] StageWork color_3200_work(ConversionRun& run, const StagePicture& picture, StageSink* sink);

}  // namespace tavelin
