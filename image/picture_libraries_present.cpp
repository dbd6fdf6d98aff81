#include "image/picture_libraries.h"

namespace tavelin {

bool picture_libraries_built() { return true; }

}  // namespace tavelin
