// 640-mode multipalette colour screens of 16- and 256-colour pictures.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_color_640(ConversionRun& run);

}  // namespace tavelin
