// Not built yet: declines every picture until this stage is written.
#include "convert/truecolor/true_color_reduction.h"

namespace tavelin {

ConversionResult reduce_true_color(ConversionRun&) { return ConversionResult::result_not_applicable; }

}  // namespace tavelin
