// A 400-line picture as two 640-mode half screens (4HT: lines 0-199, 4HB:
// lines 200-399) that share one set of 16 palettes, 8 for each half.
#pragma once

#include <cstddef>

#include "convert/common/stage_work.h"
#include "convert/common/palette_tables.h"
#include "core/conversion_run.h"
#include "read/bmp_reader.h"

namespace tavelin {

// Continues the 640-mode stage for a 400-row picture made into half screens:
// reader stands at the first pixel row, the colours of tables are prepared.
[[nodiscard]] StageWork color_640_split_work(ConversionRun& run, BmpReader& reader, const BmpHeader& header,
                                             PaletteTables& tables);

}  // namespace tavelin
