// 256-colour pictures as 320-mode screens in which every line picks one of up
// to 16 palettes; 400-line pictures become one such screen per field.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

// Opens the input itself. Gives up (with its message lines, and no file left)
// when a line has more than 16 colours or the lines need more than 16 palettes.
[[nodiscard]] ConversionResult convert_multipalette_320(ConversionRun& run);

}  // namespace tavelin
