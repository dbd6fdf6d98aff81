// The orientation tag of a photo's EXIF block (tag 0x0112 of the first image
// directory), and turning a picture the way that tag says it is to be shown.
//
//   EXIF block:  "Exif" 0 0, then a TIFF header: "II" (little-endian) or "MM",
//                the number 42, the offset of the first directory (from the
//                TIFF header); a directory: a count, then 12-byte entries of
//                tag, type, count, value (a SHORT value in the first 2 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "read/rgba_picture.h"

namespace tavelin {

// 1 to 8 as the tag says; 1 (as stored) when the block has no valid tag.
[[nodiscard]] int exif_orientation(std::span<const std::uint8_t> app1);

// The picture as it is to be shown for an orientation of 1 to 8:
//   1 as stored   2 mirrored   3 turned 180   4 upside down
//   5 transposed  6 turned 90 clockwise   7 transversed   8 turned 90 anticlockwise
[[nodiscard]] RgbaPicture apply_orientation(const RgbaPicture& stored, int orientation);

}  // namespace tavelin
