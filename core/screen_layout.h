// The Super Hi-Res screen file: an exact copy of the 32768 bytes of SHR memory.
//
//   offset 0      32000  pixels: 200 lines of 160 bytes, top line first
//   offset 32000    200  scan-line control bytes, line 0 first
//   offset 32200     56  zero
//   offset 32256    512  16 palettes of 16 colour words, palette 0 first
//
// Scan-line control byte:  bit 7 = 640 mode | bit 6 = 0 | bit 5 = fill mode | bit 4 = 0
//                          | bits 3-0 = palette number
// (fill mode, which the converter never sets: in 320 mode a pixel of value 0
// shows the colour of the pixel to its left)
// Colour word (stored low byte first):  byte 0 = green<<4 | blue, byte 1 = 0000 red
// 320-mode pixel byte:  left pixel in bits 7-4, right pixel in bits 3-0
// 640-mode pixel byte:  four 2-bit pixels, leftmost in bits 7-6
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelin {

inline constexpr std::size_t screen_line_bytes = 160;
inline constexpr std::size_t screen_lines = 200;
inline constexpr std::size_t screen_pixel_bytes = screen_line_bytes * screen_lines;
inline constexpr std::size_t scb_offset = screen_pixel_bytes;
inline constexpr std::size_t scb_table_bytes = 256;  // 200 control bytes and 56 zero bytes
inline constexpr std::size_t palettes_offset = scb_offset + scb_table_bytes;
inline constexpr std::size_t palette_bytes = 32;
inline constexpr std::size_t palette_count_in_file = 16;
inline constexpr std::size_t screen_file_bytes = palettes_offset + palette_bytes * palette_count_in_file;
static_assert(screen_file_bytes == 32768);

inline constexpr std::uint8_t scb_640_mode = 0x80;
inline constexpr std::uint8_t scb_fill_mode = 0x20;
inline constexpr std::uint8_t scb_palette_mask = 0x0F;

// The 3200-colour file: the pixels of a 320-mode screen, then a palette of its
// own for every line, each stored from colour 15 down to colour 0.
//
//   offset 0      32000  pixels: 200 lines of 160 bytes, top line first
//   offset 32000   6400  200 line palettes of 16 colour words, colour 15 first
//
// The one definition of this layout; every reader and writer of the format
// takes its sizes from here.
inline constexpr std::size_t mode3200_pixel_bytes = screen_pixel_bytes;
inline constexpr std::size_t mode3200_palettes_offset = mode3200_pixel_bytes;
inline constexpr std::size_t mode3200_line_palette_bytes = palette_bytes;
inline constexpr std::size_t mode3200_palettes_bytes = mode3200_line_palette_bytes * screen_lines;
inline constexpr std::size_t mode3200_file_bytes = mode3200_palettes_offset + mode3200_palettes_bytes;
static_assert(mode3200_file_bytes == 38400);

// A colour as three 4-bit levels, 0x0RGB: a colour word's value.
using Rgb12 = std::uint16_t;

// A working plane: the pixel part of a screen.
using Plane = std::vector<std::uint8_t>;
// The pixels of a screen, all 0: what a stage draws a screen of its own into.
[[nodiscard]] inline Plane screen_plane() { return Plane(screen_pixel_bytes, 0); }
using PaletteBlock = std::array<std::uint8_t, palette_bytes>;
using ScbTable = std::array<std::uint8_t, scb_table_bytes>;

// Stores a colour word made of three 4-bit levels at word[0], word[1].
inline void put_color_word(std::uint8_t* word, std::uint8_t red4, std::uint8_t green4, std::uint8_t blue4) {
    word[0] = static_cast<std::uint8_t>((green4 << 4) | (blue4 & 0x0F));
    word[1] = static_cast<std::uint8_t>(red4 & 0x0F);
}

// Colour word of a BMP colour-table entry (blue, green, red, reserved), each
// channel truncated to its top four bits.
inline void put_truncated_color(std::uint8_t* word, const std::uint8_t* bgr) {
    put_color_word(word, bgr[2] >> 4, bgr[1] >> 4, bgr[0] >> 4);
}

}  // namespace tavelin
