// Writing a picture as an 8-bit RGB PNG file through libpng.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "read/rgb_picture.h"

namespace tavelin {

// Writes the picture as one run's output (write/pending_outputs.h): under a
// temporary name beside path that the commit knows, so that a failure or a
// signal removes it, and put over path only when every byte is written and the
// file closed; an older file at path stays as it was until then. False on any
// failure (a libpng error included; it comes back as this false, never as a
// jump through the program's own code). A file the commit had to leave behind
// (a backup whose removal was refused) is named on `leftovers`. Goes through
// BinaryFile, so its fault seam drives the failures in tests.
[[nodiscard]] bool write_png(const std::string& path, const RgbPicture& picture, std::ostream& leftovers);

// The same as an output of the run `owner`, left under its temporary name for
// the caller's commit (commit_pending_outputs(owner)), so that several files go
// in place together or not at all. False on any failure, the file then removed.
[[nodiscard]] bool write_pending_png(const std::string& path, const RgbPicture& picture, std::uint64_t owner);

class BinaryFile;
// Encodes the picture into a file already open for writing (the caller closes
// it and decides its name); false on any failure.
[[nodiscard]] bool encode_png_into(BinaryFile& file, const RgbPicture& picture);

}  // namespace tavelin
