// One conversion of one named input, whichever way it goes: the command line's
// own BMP route, or reading and fitting any picture.
#pragma once

#include <string>

#include "core/conversion_run.h"
#include "core/tool_options.h"
#include "driver/run_files.h"

namespace tavelin {

// run holds the settings of the option letters; messages go to run.out. The
// library converts; the files it makes go to files (and, unless they are kept
// in memory, to disk). Returns the exit status: 0 when a conversion
// succeeded, 1 otherwise. The files it keeps on disk are still under their
// temporary names: settle_run_outputs puts them in place.
[[nodiscard]] int convert_input(ConversionRun& run, const std::string& name, const ToolOptions& options,
                                RunFiles& files);

// Ends a run whose exit status is `status`: when it is 0 the run's files are
// renamed over their final names, otherwise removed; every file left in the
// folder against the plan is named on run.err. Returns the final status, 1
// with the output-error message when a file could not be put in place.
[[nodiscard]] int settle_run_outputs(const ConversionRun& run, int status);

}  // namespace tavelin
