#include "core/conversion_types.h"

namespace tavelin {

void set_plain_defaults(ConversionSettings& settings) {
    settings.brooks_threshold = {6, 6, 6};
    settings.brooks_threshold_all = 6;
    settings.brooks_quantize = true;
    settings.brooks_match = MatchMethod::levels;
    settings.brooks_source_colors = true;
}

}  // namespace tavelin
