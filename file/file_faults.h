// The test seam of the file layer (file/binary_file.h): every open, create,
// write, close, link, rename and remove there first asks file_fault_fires
// whether it is to fail. The seam is chosen when a program is linked: the
// programs and libtavelin take file/no_file_faults.cpp, whose answer is
// always no, and the test programs link tests/support/file_fault_plan.cpp,
// which answers by the fault a test armed, in its place.
#pragma once

#include <string>

namespace tavelin {

enum class FileFault { open, create, write, close, link, rename, remove };

// Whether this call of `kind` on the file `path` fails; when it does, errno
// is set as the fault asks (the caller clears it beforehand).
[[nodiscard]] bool file_fault_fires(FileFault kind, const std::string& path);
// A call of two names (a rename or a link) is one call, whichever name a
// fault is armed for.
[[nodiscard]] bool file_fault_fires(FileFault kind, const std::string& from, const std::string& to);

}  // namespace tavelin
