// Builds BMP files for tests: any depth and size, header variants and damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelin::test {

using Bytes = std::vector<std::uint8_t>;

struct BmpImage {
    int width = 320;
    int height = 200;
    int bits = 8;                        // 1, 4, 8, 24 or 32
    std::vector<std::uint32_t> palette;  // 0xRRGGBB entries; padded with zeros to the full table
    std::vector<std::uint32_t> pixels;   // index, or 0xRRGGBB for 24/32 bits; top row first

    // Header variants.
    std::uint32_t info_size = 40;   // extra bytes after the 40 are zero
    std::uint32_t colors_used = 0;  // when 0 < colors_used < full table: only that many stored
    std::uint32_t compression = 0;
    std::uint32_t gap_before_pixels = 0;  // bytes between the table and the pixels (offset field honours it)
    bool top_down = false;                // negative height

    BmpImage(int w, int h, int depth);
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    [[nodiscard]] Bytes encode() const;
    // Size of the table written into the file, in entries.
    [[nodiscard]] int stored_table_entries() const;
};

// A 4-byte table entry of the file format from 0xRRGGBB.
inline void put_bgr0(Bytes& out, std::uint32_t rgb) {
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
    out.push_back(0);
}

// A 320 x 200 two-colour picture with one white pixel: the smallest input
// the cascade converts.
inline BmpImage small_mono() {
    BmpImage img(320, 200, 1);
    img.palette = {0, 0xFFFFFF};
    img.at(5, 5) = 1;
    return img;
}

}  // namespace tavelin::test
