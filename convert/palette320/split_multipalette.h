// 400-line 256-colour pictures cut into an upper and a lower half screen, each
// a 320-mode multipalette screen of its own (at most 8 palettes per half).
#pragma once

#include <cstddef>

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"
#include "read/bmp_reader.h"

namespace tavelin {

// The two half screens. reader: the open input, positioned at its first pixel
// row; row_bytes: 320 or 640, the picture's width; table: its colour table as
// read (and snapped). Gives up as the multipalette stage does (see
// multipalette_stage.h).
[[nodiscard]] StageWork split_multipalette_work(ConversionRun& run, BmpReader& reader, std::size_t row_bytes,
                                                const ColorTable& table);

}  // namespace tavelin
