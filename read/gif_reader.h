// GIF pictures through giflib: the first frame only, placed on the logical
// screen and handed on line by line (row_receiver.h); its transparent colour
// and the screen outside the frame are transparent, so they show the
// background colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/row_receiver.h"
#include "read/rgba_picture.h"
#include "read/whole_picture_rows.h"

namespace tavelin {

[[nodiscard]] std::string read_gif(ByteSource& bytes, PictureRows& rows);

// The whole picture (for tests and tools that need every pixel).
[[nodiscard]] inline DecodedPicture decode_gif(const std::uint8_t* data, std::size_t size) {
    return decode_whole(read_gif, data, size);
}

}  // namespace tavelin
