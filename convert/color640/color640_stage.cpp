// Not built yet: declines every picture until this stage is written.
#include "convert/color640/color640_stage.h"

namespace tavelin {

ConversionResult convert_color_640(ConversionRun&) { return ConversionResult::result_not_applicable; }

}  // namespace tavelin
