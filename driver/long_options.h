// Takes the long "--" options out of a command line before the option letters
// are read, so the letters' grammar sees exactly what it always saw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tool_options.h"

namespace tavelin {

struct LongOptionSplit {
    std::vector<std::string> grammar_arguments;  // the input name and option letters, in order
    ToolOptions options;
    std::string error;  // a whole message line when an option was refused; empty otherwise
};

// A bare "--" ends the long options: the names of a batch follow it.
inline constexpr std::string_view batch_separator = "--";

// Every argument that starts with "--" is a long option ("--name" or
// "--name=value"), up to a bare "--"; everything else is handed on untouched.
// "-h" as the first argument is taken as --help.
LongOptionSplit split_long_options(const std::vector<std::string>& arguments);

// The long option a mistyped word most likely meant ("-mode=shr", "mode=shr",
// "--mod=shr" give "--mode=shr", "preview" "--preview"); empty when none is
// close. A word with neither "--" nor "=" must name an option whole, dashes
// and case aside: "qto" is an option letter, not a mistyped long option.
[[nodiscard]] std::string long_option_meant(std::string_view word);

// One line per long option, "  --name[=VALUE]  what it does", in table order.
std::string long_options_help();

}  // namespace tavelin
