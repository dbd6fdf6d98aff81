// Several pictures in one command: tavelin [letters]... [--long]... -- NAME...
//
// Each name is converted as if it had been given alone, followed by the same
// option letters, in a ConversionRun of its own; with --jobs=N, N of them at
// once. A run's messages are collected and printed whole when it ends; its
// files are put in place only once those messages have reached standard
// output, as in a run of one picture; then a progress line tells how it went.
// A failing picture does not stop the others.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/tool_options.h"

namespace tavelin {

// Returns the exit status: 1 when any picture failed, 0 otherwise.
[[nodiscard]] int run_batch(const std::vector<std::string>& letters, const std::vector<std::string>& names,
                            const ToolOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tavelin
