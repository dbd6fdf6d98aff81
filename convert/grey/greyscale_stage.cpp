// Not built yet: declines every picture until this stage is written.
#include "convert/grey/greyscale_stage.h"

namespace tavelin {

ConversionResult convert_greyscale(ConversionRun&) { return ConversionResult::result_not_applicable; }

}  // namespace tavelin
