// A named input that is no picture at all (a folder, a text file named
// photo.png, a name nothing has) is told for what it is, under the name typed,
// before any stage reads it.
#pragma once

#include <string>

namespace tavelin {

struct InputProblem {
    std::string message;  // a whole line; empty when the input is there to be read
    // The command line's own BMP route still runs, so that it prints its own
    // input-error line as it always has (a name that does not exist).
    bool cascade_reports_it = false;
};

// typed: the name on the command line; input_path: the file the run reads.
// bmp_route: the run goes through the cascade's own BMP route.
[[nodiscard]] InputProblem input_problem(const std::string& typed, const std::string& input_path, bool bmp_route);

}  // namespace tavelin
