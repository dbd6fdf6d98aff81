// The format of a picture file, told by its first bytes (never by its name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavelin {

enum class PictureFormat { unknown, bmp, png, jpeg, gif, webp, heif, avif, tiff, jpeg_xl };

// How many first bytes tell every format apart.
inline constexpr std::size_t format_signature_bytes = 16;

// Needs at most the first format_signature_bytes of the file.
[[nodiscard]] PictureFormat detect_picture_format(std::span<const std::uint8_t> first_bytes);

// The format's name as users know it ("PNG", "WebP"); empty for unknown.
[[nodiscard]] std::string_view picture_format_name(PictureFormat format);

// The format of the file at path; unknown when it cannot be opened or read.
[[nodiscard]] PictureFormat detect_file_format(const std::string& path);

}  // namespace tavelin
