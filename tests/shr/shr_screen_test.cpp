/*
 * Checks the parts of screen writing byte by byte: placing one line, the layout of a whole
 * single-palette file, the packing of a colour and the building of half screens from two fields. A
 * plane is 200 lines of 160 bytes; where order matters, lines carry their number, so a misplaced
 * one shows.
 */
#include "shr/shr_screen.h"

#include <gtest/gtest.h>

#include "write/file_bytes.h"
#include "write/output_writer.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// A plane whose line k is filled with the byte base + k.
Plane numbered_plane(int base) {
    Plane p(screen_pixel_bytes, 0);
    for (int line = 0; line < 200; ++line)
        std::fill_n(p.begin() + line * 160, 160, static_cast<std::uint8_t>(base + line));
    return p;
}

// The bytes the writer puts on disk for a single-palette screen.
Bytes written_screen(int mode_width, const PaletteBlock& palette) {
    return file_bytes(ScreenFile::single_palette(numbered_plane(0), mode_width, palette));
}

}  // namespace

TEST(ShrScreen, PutScreenLineTouchesOnlyItsLine) {
    Plane p(screen_pixel_bytes, 0);
    std::array<std::uint8_t, 160> line{};
    line.fill(0xAB);
    put_screen_line(line.data(), p, 7);
    for (std::size_t i = 0; i < p.size(); ++i)
        ASSERT_EQ(p[i], (i >= 7 * 160 && i < 8 * 160) ? 0xAB : 0) << "offset " << i;
}

TEST(ShrScreen, SinglePaletteFileLayoutInBothModes) {
    PaletteBlock palette{};
    put_color_word(&palette[2], 15, 15, 15);
    put_color_word(&palette[4], 15, 0, 0);
    put_color_word(&palette[6], 0, 0, 15);
    for (int mode : {320, 640}) {
        SCOPED_TRACE(mode);
        const Bytes s = written_screen(mode, palette);
        ASSERT_EQ(s.size(), 32768u);
        EXPECT_EQ(s[160 * 5], 5);
        // One mode byte a line from 32000 on, then 56 zeros up to 32256, where 16 tables of 32
        // bytes fill the file to 32768.
        for (std::size_t y = 0; y < 200; ++y) ASSERT_EQ(s[32000 + y], mode == 640 ? 0x80 : 0x00);
        for (std::size_t i = 32200; i < 32256; ++i) ASSERT_EQ(s[i], 0);
        for (std::size_t p = 0; p < 16; ++p)
            ASSERT_TRUE(
                std::equal(palette.begin(), palette.end(), s.begin() + 32256 + 32 * static_cast<std::ptrdiff_t>(p)));
        // white, red alone, blue alone
        EXPECT_EQ(s[32256 + 2], 0xFF);
        EXPECT_EQ(s[32256 + 3], 0x0F);
        EXPECT_EQ(s[32256 + 4], 0x00);
        EXPECT_EQ(s[32256 + 5], 0x0F);
        EXPECT_EQ(s[32256 + 6], 0x0F);
        EXPECT_EQ(s[32256 + 7], 0x00);
    }
}

TEST(ShrScreen, TruncatedColourKeepsTopBits) {
    // Blue, green, red: the top nibbles 1, 14 and 15 make the word 0x0FE1, stored low byte first.
    // Rounding would have made 0x1F a 2; the fourth byte must not count.
    const std::uint8_t bgr[4] = {0x1F, 0xE0, 0xFF, 0x55};
    std::uint8_t word[2];
    put_truncated_color(word, bgr);
    EXPECT_EQ(word[0], 0xE1);
    EXPECT_EQ(word[1], 0x0F);
}

TEST(ShrScreen, HalfScreensInterleaveTheFields) {
    // Line k of the even plane is picture line 2k, of the odd plane 2k + 1;
    // tag each line with its picture line number modulo 256 in its first two bytes.
    Plane even(screen_pixel_bytes, 0), odd(screen_pixel_bytes, 0), half(screen_pixel_bytes, 0);
    for (int k = 0; k < 200; ++k) {
        even[static_cast<std::size_t>(k) * 160] = static_cast<std::uint8_t>((2 * k) >> 8);
        even[static_cast<std::size_t>(k) * 160 + 1] = static_cast<std::uint8_t>(2 * k);
        odd[static_cast<std::size_t>(k) * 160] = static_cast<std::uint8_t>((2 * k + 1) >> 8);
        odd[static_cast<std::size_t>(k) * 160 + 1] = static_cast<std::uint8_t>(2 * k + 1);
    }
    // Zero picks the upper half, both other values the lower. The buffer is reused, so each build
    // must replace every line of the one before.
    for (int half_number : {0, 100, 1}) {
        SCOPED_TRACE(half_number);
        build_half_screen(even, odd, half, half_number);
        const int first_picture_line = half_number == 0 ? 0 : 200;
        for (int y = 0; y < 200; ++y) {
            const int picture_line =
                (half[static_cast<std::size_t>(y) * 160] << 8) | half[static_cast<std::size_t>(y) * 160 + 1];
            ASSERT_EQ(picture_line, first_picture_line + y) << "screen line " << y;
        }
    }
}

}  // namespace tavelin::test
