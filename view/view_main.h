// The whole of tavelin-view: renders Super Hi-Res picture files to PNG.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavelin {

// Returns the exit status: 0 when every PNG was written, 1 otherwise (then no
// PNG of this run remains). Results and --help go to out, errors to err.
int view_main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The same with one stream for both.
int view_main(const std::vector<std::string>& arguments, std::ostream& out);

// The PNG name made from a file name when no --output is given: the name
// without its "#" type suffix, then ".png" (pic.SHR#C10000 gives pic.SHR.png).
[[nodiscard]] std::string default_png_name(const std::string& file);

}  // namespace tavelin
