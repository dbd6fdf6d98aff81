// 3200-colour pictures with a palette for every line, and their preview.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

[[nodiscard]] ConversionResult convert_brooks(ConversionRun& run);

}  // namespace tavelin
