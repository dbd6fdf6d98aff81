// 256-colour pictures in 320 mode: one palette when the picture allows it, else multipalette.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture: one-palette screens, half screens (S on a
// 400-line picture) or multipalette screens (see multipalette_stage.h).
[[nodiscard]] StageWork color_256_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
