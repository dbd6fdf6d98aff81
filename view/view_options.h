// The command line of tavelin-view: the files to show and the long options.
#pragma once

#include <string>
#include <vector>

#include "draw/sheet_layout.h"

namespace tavelin {

struct ViewOptions {
    std::vector<std::string> files;
    std::string output;    // --output=out.png; empty: a name made from the first file
    ViewLayout layout;     // --scale=N, --aspect, --sheet
    bool help = false;     // --help, or -h as the first argument
    bool version = false;  // --version
    std::string error;     // the whole message line when an option was refused
};

// Every argument that starts with "--" is an option; every other one a file
// ("-h" first asks for help, as the converter's does).
[[nodiscard]] ViewOptions parse_view_options(const std::vector<std::string>& arguments);

}  // namespace tavelin
