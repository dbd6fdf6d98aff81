// Writing a picture as an 8-bit RGB PNG file through libpng.
#pragma once

#include <string>

#include "image/rgb_picture.h"

namespace tavelin {

// Writes the picture under a temporary name in the target's folder and renames
// it to path only when every byte is written and the file closed, so a failure
// leaves no PNG behind and an older file at path as it was. False on any
// failure (a libpng error included; it comes back as this false, never as a
// jump through the program's own code). Goes through BinaryFile, so its fault
// seam drives the failures in tests.
[[nodiscard]] bool write_png(const std::string& path, const RgbPicture& picture);

class BinaryFile;
// Encodes the picture into a file already open for writing (the caller closes
// it and decides its name); false on any failure.
[[nodiscard]] bool encode_png_into(BinaryFile& file, const RgbPicture& picture);

}  // namespace tavelin
