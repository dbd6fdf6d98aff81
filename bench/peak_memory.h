// Peak memory of one run of the built program.
#pragma once

#include <string>
#include <vector>

namespace tavelin::bench {

// The first argument that makes the benchmark program the launcher below.
inline constexpr const char* peak_launcher_word = "--peak-of";

// Runs the built program on input with the options in a child process and
// returns its peak resident size in KiB; -1 where the system cannot tell.
// self is the path of the benchmark program, which starts the run.
[[nodiscard]] long peak_memory_kib(const char* self, const std::string& input, const std::vector<std::string>& options);

// The launcher: argv is "self --peak-of program arguments..."; runs the
// program and prints its peak resident size in KiB.
int run_peak_launcher(int argc, char** argv);

}  // namespace tavelin::bench
