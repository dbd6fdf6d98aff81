// One conversion of one named input, whichever way it goes: the command line's
// own BMP route, or reading and fitting any picture.
#pragma once

#include <string>

#include "core/conversion_run.h"
#include "core/tool_options.h"

namespace tavelin {

// run holds the settings of the option letters; messages go to run.out.
// Returns the exit status: 0 when a conversion succeeded, 1 otherwise.
[[nodiscard]] int convert_input(ConversionRun& run, const std::string& name, const ToolOptions& options);

}  // namespace tavelin
