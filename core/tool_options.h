// Settings of the long "--" options: capabilities beyond the option letters of
// the command-line grammar (other input formats, output folders, batch runs,
// optimised conversions, previews). Everything here starts off, so a command
// line without long options behaves exactly as before.
#pragma once

#include <string>

namespace tavelin {

struct ToolOptions {
    bool help = false;     // --help, -h
    bool version = false;  // --version
    bool preview = false;  // --preview: a PNG of the outputs after a successful conversion

    bool operator==(const ToolOptions&) const = default;
};

}  // namespace tavelin
