// The command-line options that follow the input name.
#pragma once

#include <string>
#include <vector>

#include "core/conversion_run.h"

namespace tavelin {

// arguments: every argument after the program name, the input name first.
// Reads the options from the second on into run.settings, run.first_stage and
// run.remove_temp_file, printing their messages to run.out.
void parse_options(ConversionRun& run, const std::vector<std::string>& arguments);

}  // namespace tavelin
