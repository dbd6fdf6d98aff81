// Reading the input file into memory, once per run.
#pragma once

#include <string>

#include "core/picture_bytes.h"
#include "read/format_detection.h"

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

// How far read_input_file reads.
enum class InputReading {
    first_bytes,  // the headers only: enough to tell the format
    picture,      // as load_picture_file, unless the file is a PNG, JPEG or GIF
};

// A named input read once: the format its first bytes show, and its bytes.
struct InputFile {
    PictureFormat format = PictureFormat::unknown;  // also for a file that cannot be read
    PictureBytes picture;                           // not present when the file cannot be read
};

// Opens the file once to tell its format and, as asked, to hold what the
// stages read: a file of another picture format, which its own reader reads,
// is held no further than its headers.
[[nodiscard]] InputFile read_input_file(const std::string& path, InputReading reading);

}  // namespace tavelin
