// Pictures the benchmark draws for itself, one for each route of the cascade,
// and their BMP encoding.
#pragma once

#include <cstdint>
#include <vector>

namespace tavelin::bench {

struct Picture {
    int width = 0;
    int height = 0;
    int bits = 24;                       // 1, 4, 8 or 24
    std::vector<std::uint32_t> palette;  // 0xRRGGBB, for 1, 4 and 8 bits
    std::vector<std::uint32_t> pixels;   // palette index, or 0xRRGGBB for 24 bits; top row first
};

// An uncompressed BMP file of the picture: bottom row first, rows padded to 4 bytes.
[[nodiscard]] std::vector<std::uint8_t> encode_bmp(const Picture& picture);

// Two colours in large shapes.
[[nodiscard]] Picture mono_picture(int width, int height);
// Sixteen colours of a free palette in tiles.
[[nodiscard]] Picture sixteen_color_picture(int width, int height);
// Four colours, as a 640-mode picture holds them.
[[nodiscard]] Picture four_color_picture(int width, int height);
// 256-entry palette of which only 16 entries are used.
[[nodiscard]] Picture few_color_8bit_picture(int width, int height);
// All 256 entries used, sixteen to a band of lines: one palette per band.
[[nodiscard]] Picture banded_8bit_picture(int width, int height);
// All 256 entries used in every line: too many colours for any palette mode.
[[nodiscard]] Picture busy_8bit_picture(int width, int height);
// Twelve colours in 24 bits.
[[nodiscard]] Picture few_color_24bit_picture(int width, int height);
// Smooth gradients with noise: thousands of colours, hundreds in each line.
[[nodiscard]] Picture photo_picture(int width, int height);

// The picture with row y turned y pixels to the left, so that no row repeats
// the one above it while every line keeps its colours. The drawings above are
// made of tiles, whose rows repeat many times; the stages take a repeated row
// at once, which a real picture offers less often.
[[nodiscard]] Picture with_rows_turned(Picture picture);

}  // namespace tavelin::bench
