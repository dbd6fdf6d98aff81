// The format of a picture file, told by its first bytes (never by its name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavelin {

enum class PictureFormat { unknown, bmp, png, jpeg, gif };

// Needs at most the first 8 bytes of the file.
[[nodiscard]] PictureFormat detect_picture_format(std::span<const std::uint8_t> first_bytes);

// The format of the file at path; unknown when it cannot be opened or read.
[[nodiscard]] PictureFormat detect_file_format(const std::string& path);

}  // namespace tavelin
