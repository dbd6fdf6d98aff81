// The 24-bit Windows DIB preview: a 54-byte header, no colour table, then rows
// of blue, green, red pixels, bottom row first (rows are 960 or 1920 bytes, so
// no padding). Each channel is a 4-bit screen level times 16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/binary_file.h"

namespace tavelin {

inline constexpr std::size_t dib_header_bytes = 54;
inline constexpr std::size_t dib_offset_file_size = 2;
inline constexpr std::size_t dib_offset_pixel_data = 10;
inline constexpr std::size_t dib_offset_info_size = 14;
inline constexpr std::size_t dib_offset_width = 18;
inline constexpr std::size_t dib_offset_height = 22;
inline constexpr std::size_t dib_offset_planes = 26;
inline constexpr std::size_t dib_offset_bit_count = 28;
inline constexpr std::size_t dib_offset_image_size = 34;
static_assert(dib_offset_image_size + 4 * 5 == dib_header_bytes);

using DibHeader = std::array<std::uint8_t, dib_header_bytes>;

DibHeader build_dib_header(std::uint32_t width, std::uint32_t height);
void write_dib_header(BinaryFile& file, std::uint32_t width, std::uint32_t height);

}  // namespace tavelin
