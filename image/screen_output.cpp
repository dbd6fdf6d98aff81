#include "image/screen_output.h"

namespace tavelin {

bool finish_single_palette_screen(OutputGuard& guard, BinaryFile* file, const Plane& plane, int mode_width,
                                  const PaletteBlock& palette) {
    write_single_palette_screen(*file, plane, mode_width, palette);
    return guard.finish(file);
}

}  // namespace tavelin
