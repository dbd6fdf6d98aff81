// Which run a pending output belongs to (write/pending_outputs.h): every run
// of the converter, and each of the viewer's, takes a number of its own, so
// that its files are committed or discarded apart from those of other runs in
// the same process.
#pragma once

#include <cstdint>

namespace tavelin {

// A number no other run of this process has had (never 0).
[[nodiscard]] std::uint64_t next_output_owner();

}  // namespace tavelin
