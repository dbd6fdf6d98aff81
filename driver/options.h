// The command-line options that follow the input name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/conversion_run.h"

namespace tavelin {

// arguments: every argument after the program name, the input name first.
// Reads the options from the second on into run.settings, printing their
// messages to run.out.
void parse_options(ConversionRun& run, const std::vector<std::string>& arguments);

// The form the grammar reads an argument after the input name as ("S", "3200"),
// or empty when it matches none and is ignored. The grammar dispatches on the
// first letter alone, so "sunset.jpg" is the option S and "beach.png" B.
[[nodiscard]] std::string option_form(std::string_view argument);

}  // namespace tavelin
