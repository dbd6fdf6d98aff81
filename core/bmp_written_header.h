// The headers of the BMP files the program writes itself (the preview and the
// temporary 256-colour picture): uncompressed, one plane, positive height so the
// bottom row comes first, rows without padding, every field not named below 0.
//
//   offset  0  "BM"               offset 18  width
//   offset  2  file size          offset 22  height
//   offset 10  pixel data offset  offset 26  planes (1)
//   offset 14  info size (40)     offset 28  bits per pixel
//                                 offset 34  image size
//   offset 54  colour table, then the pixels
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavelin {

inline constexpr std::size_t bmp_written_header_bytes = 54;
inline constexpr std::size_t bmp_at_file_size = 2;
inline constexpr std::size_t bmp_at_pixel_offset = 10;
inline constexpr std::size_t bmp_at_info_size = 14;
inline constexpr std::size_t bmp_at_width = 18;
inline constexpr std::size_t bmp_at_height = 22;
inline constexpr std::size_t bmp_at_planes = 26;
inline constexpr std::size_t bmp_at_bit_count = 28;
inline constexpr std::size_t bmp_at_image_size = 34;
// Resolutions, colours used and colours important follow, all 0.
static_assert(bmp_at_image_size + 4 * 5 == bmp_written_header_bytes);

using BmpWrittenHeader = std::array<std::uint8_t, bmp_written_header_bytes>;

// The header of a picture whose colour table of table_bytes follows the header.
BmpWrittenHeader build_bmp_header(std::uint32_t width, std::uint32_t height, std::uint16_t bit_count,
                                  std::uint32_t table_bytes);

}  // namespace tavelin
