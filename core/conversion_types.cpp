#include "core/conversion_types.h"

namespace tavelin {

void set_plain_defaults(ConversionSettings& settings) {
    settings.mode3200_threshold = {6, 6, 6};
    settings.mode3200_threshold_all = 6;
    settings.mode3200_quantize = true;
    settings.mode3200_match = MatchMethod::levels;
    settings.mode3200_source_colors = true;
}

}  // namespace tavelin
