// The thresholded 4-bit palette and the canonical colour index of every entry,
// shared by the multipalette stages of both modes.
#pragma once

#include "convert/common/palette_tables.h"
#include "core/conversion_types.h"

namespace tavelin {

// Fills colors.quantized (blue, green, red as 4-bit levels after
// quantize_channel with the red, green, blue codes; reserved bytes copied) and
// colors.canonical (lowest index with the same 4-bit colour) from colors.source.
void build_quantized_palette(IndexColors& colors, const ChannelCodes& codes);

}  // namespace tavelin
