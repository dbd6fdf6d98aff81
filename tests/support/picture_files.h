// Builds the machine's picture files for tests of the decoders and the viewer:
// screens, 3200-colour files, PackBytes streams and block pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "read/rgb_picture.h"
#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// A 32768-byte screen, all zero (every line in 320 mode, palette 0, black).
Bytes blank_screen();
// Stores colour 0x0RGB in slot of palette p of a screen.
void set_screen_color(Bytes& screen, int palette, int slot, std::uint16_t rgb12);
// A 38400-byte 3200-colour file, all zero.
Bytes blank_3200();
// Stores colour 0x0RGB in slot of the palette of line y of a 3200-colour file.
void set_line_color(Bytes& file, int y, int slot, std::uint16_t rgb12);

// PackBytes stream of bytes: runs of a repeated byte as repeats, the rest as
// literal runs (the packer only makes the first two kinds of run).
Bytes pack_bytes(const Bytes& bytes);

// A $C0/$0002 picture: a "NOTE" block, then a "MAIN" block with the given
// pixels per line, the colour tables and lines, each line's unpacked bytes
// packed by pack_bytes and tagged with its control byte.
struct BlockLine {
    std::uint8_t control;
    Bytes bytes;  // unpacked
};
Bytes block_picture(std::uint16_t master_mode, std::uint16_t pixels_per_line, const std::vector<Bytes>& tables,
                    const std::vector<BlockLine>& lines);

// The picture the machine's file at path shows (decoded by shr/); the test
// fails when the file cannot be read or decoded.
RgbPicture shown_file(const std::string& path);

// The three channels of a picture pixel as 0xRRGGBB.
std::uint32_t rgb_at(const std::vector<std::uint8_t>& rgb, int width, int x, int y);

}  // namespace tavelin::test
