// Peak memory of one run of the built program.
#pragma once

#include <string>
#include <vector>

namespace tavelin::bench {

// Runs the built program on input with the options in a child process and
// returns its peak resident size in KiB; -1 where the system cannot tell.
[[nodiscard]] long peak_memory_kib(const std::string& input, const std::vector<std::string>& options);

}  // namespace tavelin::bench
