// The machine's compressed picture files, made from the raw files they stand
// for (layouts in core/screen_layout.h, the formats in shr/packed_picture.h):
//
// - a packed screen ($C0/$0001): the 32768 bytes of a screen file packed with
//   PackBytes, no run crossing a multiple of 160 bytes (the end of a pixel
//   line) or the start of the palettes;
// - a picture file ($C0/$0002) of a screen: a MAIN block of 200 lines, each
//   line's mode word its control byte, the 16 palettes as its tables;
// - a picture file of a 3200-colour picture: a MAIN block whose one table is
//   the first line's palette (what a reader that knows no MULTIPAL shows),
//   and a MULTIPAL block with every line's palette, colour 0 first.
//
// Each unpacks to exactly the raw file's bytes: the screen's 56 bytes after
// its control bytes are zero in every screen the converter writes, and a
// picture file stands for them as zero.
#pragma once

#include <cstdint>
#include <vector>

#include "shr/screen_decoder.h"

namespace tavelin {

// screen is a whole screen file (32768 bytes).
[[nodiscard]] std::vector<std::uint8_t> packed_screen_file(ByteView screen);
[[nodiscard]] std::vector<std::uint8_t> apf_of_screen(ByteView screen);
// mode3200 is a whole 3200-colour file (38400 bytes).
[[nodiscard]] std::vector<std::uint8_t> apf_of_3200(ByteView mode3200);

}  // namespace tavelin
