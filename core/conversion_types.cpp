#include "core/conversion_types.h"

namespace tavelin {

void set_plain_defaults(ConversionSettings& settings) {
    settings.brooks_threshold = {6, 6, 6};
    settings.brooks_threshold_all = 6;
    settings.brooks_quantize = 1;
    settings.brooks_match_method = 2;
    settings.brooks_source_colors = 1;
}

}  // namespace tavelin
