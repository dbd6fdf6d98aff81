// Seven grey steps from four palette greys: each of 320 greys of a line becomes
// two 640-mode pixels whose values (0-3) add up to its step. The phase says
// which of the two carries the larger value, and alternates from line to line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/grey/dither_palette.h"
#include "convert/grey/grey_rows.h"
#include <vector>

namespace tavelin {

struct DitherPair {
    std::uint8_t left = 0, right = 0;
    bool operator==(const DitherPair&) const = default;
};

// Step = 0 below grey 18, then one more every 36 greys, at most 6; the primary
// value is the step up to 3, the secondary the rest. Phase 0 puts the primary
// on the left, phase 1 on the right.
[[nodiscard]] DitherPair dither_pair(int phase, std::uint8_t grey);

// What packing a line does for the preview: nothing, add its 640 pixels to
// the preview rows once, or add them and keep them in row_buffer so the stage
// can add the same row a second time.
enum class DibRowMode { none = 0, once = 1, twice = 2 };

inline constexpr std::size_t dib_row_pixels = 640;
// Preview pixels as their levels, red << 8 | green << 4 | blue.
using DibRow = std::array<std::uint16_t, dib_row_pixels>;

struct DitherPreview {
    DibRowMode mode = DibRowMode::none;
    std::vector<std::uint16_t>* rows = nullptr;  // the preview's rows so far, bottom row first
    const DitherGreyTable* table = nullptr; // colours of the values 0-3, tint applied
    DibRow row_buffer{};                    // the last row packed in mode twice
};

// Packs 320 greys into the 160 bytes of one 640-mode line, four values a byte,
// leftmost in bits 7-6. Outside mode none each value also becomes one preview
// pixel: the levels of table entry v.
void pack_dither_row(int phase, const GreyRow& greys, std::uint8_t* line, DitherPreview& preview);

}  // namespace tavelin
