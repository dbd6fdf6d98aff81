// Reading the input file into memory, once per run.
#pragma once

#include <string>

#include "core/picture_bytes.h"

namespace tavelin {

// Largest gap between two parts of the file the stages read (headers, colour
// table, pixel rows) that is read through rather than skipped.
inline constexpr std::uint64_t picture_gap_read_through = 64 * 1024;

// Reads the bytes of the file that the stages may ask for: the headers, the
// colour table and the pixel rows the header describes, never more than the
// file holds. A missing file gives a picture that is not present; a file that
// ends early is held as far as it goes, so its short read shows where the
// stage reads it.
[[nodiscard]] PictureBytes load_picture_file(const std::string& path);

}  // namespace tavelin
