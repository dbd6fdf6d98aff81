// 16-level greyscale screens in 320 mode.
#pragma once

#include "convert/common/stage_sink.h"
#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture, computed without touching the disk.
[[nodiscard]] StageWork greyscale_work(ConversionRun& run, const StagePicture& picture);
// The same, having sink make the screens' files ahead while the lines of a
// 400-line picture are computed (see StageSink).
[[nodiscard]] StageWork greyscale_work(ConversionRun& run, const StagePicture& picture, StageSink* sink);

}  // namespace tavelin
