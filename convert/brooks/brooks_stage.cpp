// Not built yet: declines every picture until this stage is written.
#include "convert/brooks/brooks_stage.h"

namespace tavelin {

ConversionResult convert_brooks(ConversionRun&) { return ConversionResult::result_not_applicable; }

}  // namespace tavelin
