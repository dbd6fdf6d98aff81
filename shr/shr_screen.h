// Screen planes: building lines and half screens (the files they go into are
// typed in convert/common/stage_work.h and written by write/output_writer.h).
// The byte layout is in core/screen_layout.h.
#pragma once

#include "core/screen_layout.h"

namespace tavelin {

// Copies 160 bytes from source into line 0-199 of the plane.
void put_screen_line(const std::uint8_t* source, Plane& plane, int line);

// Interleaves lines of the even-line plane a and odd-line plane b into one half
// of a 400-line picture: half 0 gives picture lines 0-199, any other half 200-399.
void build_half_screen(const Plane& a, const Plane& b, Plane& destination, int half);

}  // namespace tavelin
