// The optimised conversions' entry point: a picture of screen size in, the
// bytes of its screen files out (the driver names and writes them). A picture
// of 400 lines gives two files: its even and odd lines (interlace fields) or,
// for half screens, its top and bottom 200 lines. Nothing here writes a file,
// and the same picture always gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/optimised/line_dither.h"
#include "convert/optimised/screen_field.h"
#include "read/rgb_picture.h"

namespace tavelin {

enum class OptimisedMode { mode3200, shr, mode640 };

struct OptimisedFile {
    FieldPart part = FieldPart::only;
    std::vector<std::uint8_t> bytes;  // a 38400-byte 3200-colour file or a 32768-byte screen
};

// The most compatible mode that shows picture exactly: for a 640-wide picture
// mode640 when every screen of it fits 16 palettes of four hardware colours a
// column; shr when every screen fits 16 palettes of 16 hardware colours (one
// palette a line) at 320 width; else mode3200, which shows every picture best.
[[nodiscard]] OptimisedMode automatic_mode(FittedPixels picture, bool half_screens);

// picture must be 320 or 640 wide and 200 or 400 lines high.
[[nodiscard]] std::vector<OptimisedFile> convert_optimised(FittedPixels picture, OptimisedMode mode, Dither dither,
                                                           bool half_screens);

}  // namespace tavelin
