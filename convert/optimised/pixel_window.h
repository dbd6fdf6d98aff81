// The neighbourhood of a pixel along a line or a column, cut at the edges:
// what the flat and smooth tests and the lines' lightness walk.
#pragma once

#include <algorithm>
#include <cstddef>

namespace tavelin {

// The positions within reach of p (first to last, both in) along a line or
// column of n positions.
struct Window {
    std::size_t first, last;
};
[[nodiscard]] inline Window window_around(std::size_t p, std::size_t reach, std::size_t n) {
    return {p < reach ? 0 : p - reach, std::min(p + reach, n - 1)};
}

}  // namespace tavelin
