// Writing a finished single-palette screen to a file a stage made through its guard.
#pragma once

#include "image/output_guard.h"
#include "image/shr_screen.h"

namespace tavelin {

// Writes the pixels and the tail, then closes the file; false when a write or
// the close failed (the guard then deletes the stage's files).
[[nodiscard]] bool finish_single_palette_screen(OutputGuard& guard, BinaryFile* file, const Plane& plane,
                                                int mode_width, const PaletteBlock& palette);

}  // namespace tavelin
