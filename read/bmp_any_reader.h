// BMP pictures of any size and of the kinds the screen-size reader does not
// take, for fitting, and the converter's own BMP files read back for the viewer
// (shr/bmp_picture.h): 1, 2, 4, 8, 16, 24 and 32 bits a pixel; RLE8 and RLE4;
// bit fields (with alpha); rows stored top-down; the 12-byte OS/2 header and
// every longer Windows info header.
//
//   offset 0   "BM", file size (4), reserved (4), pixel data offset (4)
//   offset 14  info size (4); 12: width, height (2 each), planes, bits (2 each)
//              40 and up (parsed as core/bmp_header.h, like the screen-size
//              reader's): width, height (4 each, signed; a negative height
//              stores the top row first), planes, bits (2 each), compression,
//              image size, resolutions, colours used, important (4 each);
//              52 and up: red, green, blue masks; 56 and up: alpha mask
//   then       the masks of a 40-byte header with compression 3 (three) or 6
//              (four), the colour table (3 bytes an entry after a 12-byte
//              header, else 4: blue, green, red, reserved), the pixels, each
//              row padded to 4 bytes, bottom row first unless said otherwise.
//   RLE        pairs of count, index; 0 0 ends a row, 0 1 the picture, 0 2 dx dy
//              moves, 0 n then n indices (padded to 2 bytes) stored as they are.
// Pixels an RLE picture never sets are transparent. Rows are read from the
// file one at a time and handed on (row_receiver.h); an RLE picture is drawn
// into one row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/row_receiver.h"
#include "read/rgba_picture.h"
#include "read/whole_picture_rows.h"

namespace tavelin {

[[nodiscard]] std::string read_any_bmp(ByteSource& bytes, PictureRows& rows);

// The whole picture (for tests and tools that need every pixel).
[[nodiscard]] inline DecodedPicture decode_any_bmp(const std::uint8_t* data, std::size_t size) {
    return decode_whole(read_any_bmp, data, size);
}

}  // namespace tavelin
