// Screen files: building lines, half screens and single-palette screens.
// The byte layout is in core/screen_layout.h.
#pragma once

#include "core/screen_layout.h"
#include "image/binary_file.h"

namespace tavelin {

// Copies 160 bytes from source into line 0-199 of the plane.
void put_screen_line(const std::uint8_t* source, Plane& plane, int line);

// Appends the control bytes (0x80 each for mode width 640, else 0x00), 56 zero
// bytes and the palette 16 times: the rest of a single-palette screen file.
void write_shr_tail(int mode_width, BinaryFile& file, const PaletteBlock& palette);

// Interleaves lines of the even-line plane a and odd-line plane b into one half
// of a 400-line picture: half 0 gives picture lines 0-199, any other half 200-399.
void build_half_screen(const Plane& a, const Plane& b, Plane& destination, int half);

// Writes a whole single-palette screen (pixels then tail) to a file.
void write_single_palette_screen(BinaryFile& file, const Plane& plane, int mode_width,
                                 const PaletteBlock& palette);

}  // namespace tavelin
