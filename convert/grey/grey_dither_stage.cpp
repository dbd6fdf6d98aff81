// Not built yet: declines every picture until this stage is written.
#include "convert/grey/grey_dither_stage.h"

namespace tavelin {

ConversionResult convert_grey_dither_640(ConversionRun&) { return ConversionResult::result_not_applicable; }

}  // namespace tavelin
