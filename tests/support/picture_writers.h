// Writes small PNG, JPEG and GIF files for tests through the libraries
// themselves, and colour profiles through LittleCMS.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "read/rgba_picture.h"
#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// One decoded pixel as red, green, blue, alpha, for comparisons that print well.
using Rgba = std::array<int, 4>;
[[nodiscard]] inline Rgba pixel(const RgbaPicture& p, int x, int y) {
    const std::uint8_t* px = p.at(x, y);
    return {px[0], px[1], px[2], px[3]};
}

struct PngLayout {
    int width = 1, height = 1;
    int color_type = 2;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bit_depth = 8;
    std::vector<std::uint16_t> samples;  // channels of each pixel (indices for palette), top row first
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> palette_alpha;  // tRNS of a palette picture
    bool interlaced = false;
    double gamma = 0;  // gAMA value written when not 0
    bool srgb_chunk = false;
    Bytes icc_profile;
};
[[nodiscard]] Bytes write_png(const PngLayout& layout);
[[nodiscard]] PngLayout png_layout(int width, int height, int color_type, int bit_depth,
                                   std::vector<std::uint16_t> samples);

struct JpegLayout {
    int width = 8, height = 8;
    int components = 3;                 // 1 grey, 3 RGB, 4 CMYK
    std::vector<std::uint8_t> samples;  // top row first
    bool progressive = false;
    bool adobe_marker = true;  // a CMYK picture with it stores inverted inks (255: none)
    int orientation = 0;       // EXIF orientation; 0 writes no EXIF block
    Bytes icc_profile;
};
[[nodiscard]] Bytes write_jpeg(const JpegLayout& layout);
// A 16 x 16 JPEG whose frame header declares 16384 x 4096 pixels: what a reader
// may allocate for it is told by the header, not by the file's few bytes.
[[nodiscard]] Bytes jpeg_declaring_huge(int components, bool progressive);

struct GifFrame {
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<std::uint8_t> indices;  // top row first
    int transparent = -1;
    bool interlaced = false;
};
struct GifLayout {
    int width = 1, height = 1;
    std::vector<std::array<std::uint8_t, 3>> palette;  // 2, 4, 8, ... 256 entries
    std::vector<GifFrame> frames;
};
[[nodiscard]] Bytes write_gif(const GifLayout& layout);
[[nodiscard]] GifFrame gif_frame(int left, int top, int width, int height, std::vector<std::uint8_t> indices,
                                 int transparent = -1);
[[nodiscard]] GifLayout gif_layout(int width, int height, std::vector<std::array<std::uint8_t, 3>> palette,
                                   std::vector<GifFrame> frames);

// An RGB profile with sRGB's primaries but linear light (gamma 1.0), and the
// grey one; a sample of 128 under them is sRGB 188.
[[nodiscard]] Bytes linear_rgb_profile();
[[nodiscard]] Bytes linear_grey_profile();

// The EXIF block of a JPEG APP1 marker holding only an orientation tag.
[[nodiscard]] Bytes exif_block(int orientation, bool big_endian = false);

}  // namespace tavelin::test
