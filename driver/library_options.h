// The library's options for one conversion of the command line: the option
// letters' settings as the library's cascade settings, the --mode, --dither
// and --format, and the names the messages give.
#pragma once

#include "core/conversion_run.h"
#include "core/tool_options.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

// What the letters set, field by field (every field is one a letter sets).
[[nodiscard]] api::CascadeSettings cascade_settings_of(const ConversionSettings& settings);

// The run's settings, names and threads with the options' mode, dither and
// format; fit and size are the command line's own (it fits the picture itself).
[[nodiscard]] api::Options library_options(const ConversionRun& run, const ToolOptions& options);

}  // namespace tavelin
