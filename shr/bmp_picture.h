// The converter's BMP outputs read back: the 24-bit preview (.dib), whose
// channels are 4-bit screen levels times 16 and so are shown as level times 17
// like every screen colour, and the temporary 8-bit picture (.256), shown with
// the colours of its table as they stand. Header layout in core/bmp_header.h;
// the pixels are decoded by the reader of every BMP (read/bmp_any_reader.h),
// within the limits of every reader (read/reader_limits.h).
#pragma once

#include "read/decoded_picture.h"
#include "read/rgb_picture.h"
#include "shr/screen_decoder.h"

namespace tavelin {

// True when bytes start with the "BM" signature.
[[nodiscard]] bool looks_like_bmp(ByteView bytes);
// An uncompressed 24-bit or 8-bit BMP, bottom row first (top row first when the
// height is negative), rows padded to 4 bytes.
[[nodiscard]] Decoded<RgbPicture> decode_bmp_picture(ByteView bytes);

}  // namespace tavelin
