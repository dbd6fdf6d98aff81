// Names of files that belong to one run only, so that runs side by side (a
// batch on several threads, two programs in one folder) never share a file.
#pragma once

#include <string>

namespace tavelin {

// 16 hexadecimal digits, different at every call.
[[nodiscard]] std::string unique_run_tag();

}  // namespace tavelin
