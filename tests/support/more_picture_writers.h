// Writes small WebP, TIFF, HEIF and AVIF files for tests through the libraries
// themselves, when the build has them (the readers' macros say which).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// A picture to write: rgba, 4 bytes a pixel, top row first.
struct RgbaLayout {
    int width = 1, height = 1;
    std::vector<std::uint8_t> rgba;
    int orientation = 0;  // EXIF (WebP) or Orientation tag (TIFF); 0 writes none
    Bytes icc_profile;
    bool lossy = false;  // WebP: lossy at quality 90 rather than lossless
};

#ifdef TAVELIN_WEBP_READER
// Lossless unless asked; in the extended container when it carries EXIF or a profile.
[[nodiscard]] Bytes write_webp(const RgbaLayout& layout);
#endif
#ifdef TAVELIN_TIFF_READER
// 8-bit RGB (RGBA when any pixel is not opaque), LZW-compressed strips of 5 rows.
[[nodiscard]] Bytes write_tiff(const RgbaLayout& layout);
#endif
#ifdef TAVELIN_HEIF_READER
// Lossy at high quality; empty when libheif has no encoder for the format.
[[nodiscard]] Bytes write_heif(const RgbaLayout& layout, bool avif);
#endif

}  // namespace tavelin::test
