// Peak of the memory that one call allocates through operator new, counted by
// this program's own replacement of the global allocation functions. The
// benchmark reports it next to the peak resident size of the built program,
// most of which is the process and its shared libraries before any picture.
#pragma once

#include <cstddef>
#include <functional>

namespace tavelin::bench {

// Runs work and returns the most bytes it held allocated at once, beyond what
// was allocated when it began.
[[nodiscard]] std::size_t heap_peak_bytes(const std::function<void()>& work);

}  // namespace tavelin::bench
