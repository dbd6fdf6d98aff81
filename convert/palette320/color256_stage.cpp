// Not built yet: declines every picture until this stage is written.
#include "convert/palette320/color256_stage.h"

namespace tavelin {

ConversionResult convert_256_color(ConversionRun&) { return ConversionResult::result_not_applicable; }

}  // namespace tavelin
