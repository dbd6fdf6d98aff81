// PNG pictures through libpng: every colour type and depth (grey, palette,
// RGB, with alpha or a transparent colour, 1 to 16 bits), interlaced or not,
// handed on row by row as they are decoded (row_receiver.h); an interlaced
// picture pass by pass, each pass's rows as the parts of the picture's rows
// they hold. The rows are sRGB: an embedded colour profile is converted, an
// sRGB chunk taken as it is, a gamma chunk honoured. No chunk other than the
// pixels may make libpng allocate more than png_chunk_bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/row_receiver.h"
#include "read/rgba_picture.h"
#include "read/whole_picture_rows.h"

namespace tavelin {

inline constexpr std::size_t png_chunk_bytes = std::size_t{4} << 20;

[[nodiscard]] std::string read_png(ByteSource& bytes, PictureRows& rows);

// The whole picture (for tests and tools that need every pixel).
[[nodiscard]] inline DecodedPicture decode_png(const std::uint8_t* data, std::size_t size) {
    return decode_whole(read_png, data, size);
}

}  // namespace tavelin
