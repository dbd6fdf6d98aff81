// Peak of the memory that one call allocates, counted by this program's own
// replacement of the allocation functions: on the GNU C library every malloc,
// calloc, realloc and aligned allocation (so the picture libraries' too, and
// operator new, which allocates through malloc); elsewhere, and under the
// sanitizers, which own malloc, operator new only. The route benchmark reports
// it next to the peak resident size of the built program; the memory tests
// hold the readers to their bounds with it.
#pragma once

#include <cstddef>
#include <functional>

namespace tavelin::test {

// Runs work and returns the most bytes it held allocated at once, beyond what
// was allocated when it began.
[[nodiscard]] std::size_t heap_peak_bytes(const std::function<void()>& work);

// Whether the count includes the C library's allocations (the libraries').
[[nodiscard]] bool heap_peak_counts_c_allocations();

}  // namespace tavelin::test
