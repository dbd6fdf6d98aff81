// The largest picture any reader accepts. A file of a few bytes can declare a
// picture of 100000 x 100000 pixels; readers check the declared size against
// these limits before they allocate anything for the pixels.
#pragma once

#include <cstdint>
#include <string>

namespace tavelin {

inline constexpr std::int64_t max_picture_side = 16384;
inline constexpr std::int64_t max_picture_pixels = std::int64_t{64} << 20;  // 256 MiB as RGBA
inline constexpr std::int64_t max_picture_file_bytes = std::int64_t{512} << 20;

[[nodiscard]] inline bool picture_size_allowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= max_picture_side && height <= max_picture_side &&
           width * height <= max_picture_pixels;
}

// The most a reader keeps of a file's other blocks (colour profiles, EXIF):
// larger ones are passed over, so a few bytes cannot make it allocate much.
inline constexpr std::uint64_t max_metadata_bytes = std::uint64_t{4} << 20;

// A JPEG of several scans (progressive) is decoded from all its coefficients
// at once, two bytes each, whatever scale it is decoded at: a file may make
// the reader hold at most 64 MiB of them, and 32 bytes more for every byte
// of the file (photos hold 4 to 20 times their size in coefficients).
[[nodiscard]] inline std::uint64_t jpeg_coefficient_bytes_allowed(std::uint64_t file_bytes) {
    return (std::uint64_t{64} << 20) + 32 * file_bytes;
}

// The reason given for a picture over the limits, e.g. "it declares 100000 x 100000 pixels, ...".
[[nodiscard]] std::string too_large_reason(std::int64_t width, std::int64_t height);

}  // namespace tavelin
