// An RgbPicture as a 24-bit BMP file in memory (the fit benchmark writes its
// fitted picture so). The cascade reads fitted pixels without making one: see
// read/bmp_reader.h.
//
//   offset  0  "BM"                        offset 18  width (4)
//   offset  2  file size (4)               offset 22  height (4, positive: bottom row first)
//   offset  6  reserved (4) = 0            offset 26  planes (2) = 1
//   offset 10  pixel data offset (4) = 54  offset 28  bits a pixel (2) = 24
//   offset 14  info size (4) = 40          offset 30  compression (4) = 0
//                                          offset 34  image size (4)
//   offset 38  resolutions, colours used, colours important (4 each) = 0
//   offset 54  rows, bottom first, blue-green-red, each padded to 4 bytes
#pragma once

#include <cstdint>
#include <vector>

#include "read/rgb_picture.h"

namespace tavelin {

inline constexpr std::size_t bmp24_header_bytes = 54;

[[nodiscard]] std::vector<std::uint8_t> encode_bmp24(const RgbPicture& picture);

}  // namespace tavelin
