// 256-colour pictures as 320-mode screens in which every line picks one of up
// to 16 palettes; 400-line pictures become one such screen per field.
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"

namespace tavelin {

// The screens of picture; opens the input itself. Gives up (the reason in
// its outcome, and whether the 3200-colour stage takes the size) when a line
// has more than 16 colours or the lines need more than 16 palettes.
[[nodiscard]] StageWork multipalette_320_work(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
