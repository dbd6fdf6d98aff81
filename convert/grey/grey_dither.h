// Seven grey steps from four palette greys: each of 320 greys of a line becomes
// two 640-mode pixels whose values (0-3) add up to its step. The phase says
// which of the two carries the larger value, and alternates from line to line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/grey/dither_palette.h"
#include "convert/grey/grey_rows.h"

namespace tavelin {

struct DitherPair {
    std::uint8_t left = 0, right = 0;
    bool operator==(const DitherPair&) const = default;
};

// Step = 0 below grey 18, then one more every 36 greys, at most 6; the primary
// value is the step up to 3, the secondary the rest. Phase 0 puts the primary
// on the left, phase 1 on the right.
[[nodiscard]] DitherPair dither_pair(int phase, std::uint8_t grey);

// Packs 320 greys into the 160 bytes of one 640-mode line, four values a byte,
// leftmost in bits 7-6.
void pack_dither_row(int phase, const GreyRow& greys, std::uint8_t* line);

// The colours the preview shows for the four values of a packed line: value v
// shows the levels of table entry v (tint applied), as red << 8 | green << 4 | blue.
[[nodiscard]] std::array<std::uint16_t, 4> dither_preview_colors(const DitherGreyTable& table);

}  // namespace tavelin
