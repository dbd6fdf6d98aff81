// Which file the run reads as its input picture.
#pragma once

#include <string>

#include "core/file_names.h"

namespace tavelin {

// The extension rule turns "PIC.BMP" into "PIC.bmp", which a case-sensitive
// file system may not have. When the rule's name does not exist but the name
// as typed does and differs from it only in case, the typed name is read (and
// named in the messages); the output names stay those of the rule.
void read_typed_name_if_only_case_differs(FileNames& names, const std::string& typed);

}  // namespace tavelin
