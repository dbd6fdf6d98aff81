// Which output of a run could not be written, and the system's reason, kept
// until the driver has printed the run's own failure line: the stages know only
// that a file failed, the user wants to know which and why.
#pragma once

#include <cstdint>
#include <string>

namespace tavelin {

// Notes the first failure of the run `owner` (see write/pending_outputs.h);
// later ones are consequences of it and are not noted. error: errno's value.
void note_output_failure(std::uint64_t owner, const std::string& path, int error);

// "pic.SHR#C10000 cannot be written: No space left on device" and a newline,
// for the run's first failure, which is then forgotten; empty when none was noted.
[[nodiscard]] std::string take_output_failure(std::uint64_t owner);

}  // namespace tavelin
