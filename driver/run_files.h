// The files one run of the command line made, as the library handed them
// over: what --disk puts on the image, what --preview shows.
#pragma once

#include <vector>

#include "tavelin/tavelin.hpp"

namespace tavelin {

struct RunFiles {
    // --disk with no --output-dir: the files are kept here, none written
    // beside the picture.
    bool in_memory = false;
    // The files' bytes are held as well as written (what --preview shows).
    bool bytes_kept = false;
    // In the order they were made; their bytes are held in memory only, or
    // with bytes_kept.
    std::vector<api::File> kept;
};

}  // namespace tavelin
