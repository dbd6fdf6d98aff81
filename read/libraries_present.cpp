/*
 * Answers true, for the build that has the picture libraries.
 */
#include "read/libraries_built.h"

namespace tavelin {

bool picture_libraries_built() { return true; }

}  // namespace tavelin
