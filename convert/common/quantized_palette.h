// The thresholded 4-bit palette and the canonical colour index of every entry,
// shared by the multipalette stages of both modes.
#pragma once

#include "core/conversion_run.h"

namespace tavelin {

// Fills run.quantized_palette (blue, green, red as 4-bit levels after
// quantize_channel with the red, green, blue codes; reserved bytes copied) and
// run.canonical_color (lowest index with the same 4-bit colour) from run.bmp_palette.
void build_quantized_palette(ConversionRun& run, const ChannelCodes& codes);

}  // namespace tavelin
