// How a fitted picture reaches the cascade.
#pragma once

#include <string>

#include "core/conversion_run.h"
#include "image/rgb_picture.h"

namespace tavelin {

// Runs the cascade on a fitted picture; every message names shown_input, the
// file the user gave. run.names holds the names of the outputs.
[[nodiscard]] ConversionResult run_cascade_on_picture(ConversionRun& run, const RgbPicture& picture,
                                                      const std::string& shown_input);

}  // namespace tavelin
