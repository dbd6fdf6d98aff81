/*
 * Weaves lines of two planes into a third, copying 160 bytes at a time.
 */
#include "shr/shr_screen.h"

#include <algorithm>

namespace tavelin {

void put_screen_line(const std::uint8_t* source, Plane& plane, int line) {
    std::copy_n(source, screen_line_bytes, plane.begin() + static_cast<std::ptrdiff_t>(line) * 160);
}

void build_half_screen(const Plane& a, const Plane& b, Plane& destination, int half) {
    const int first = half == 0 ? 0 : 100;
    for (int i = 0; i < 100; ++i) {
        const auto source_offset = static_cast<std::ptrdiff_t>(first + i) * 160;
        put_screen_line(a.data() + source_offset, destination, 2 * i);
        put_screen_line(b.data() + source_offset, destination, 2 * i + 1);
    }
}

}  // namespace tavelin
