/*
 * Checks how raw screen bytes become RGB pictures, by changing a few bytes of a blank file,
 * decoding it and comparing single pixels with values worked out by hand. The ordinary screen has
 * a control byte for each line, which picks the palette, the 320 or 640 mode and the fill mode;
 * the 3200 format has a palette for each line instead. Two decoded pictures can also be joined,
 * line by line or one above the other. Input of the wrong size gives an empty result from the
 * decoders, while the single-pixel helpers throw.
 */
#include "shr/screen_decoder.h"

#include <gtest/gtest.h>

#include "core/screen_layout.h"
#include "tests/support/picture_files.h"

namespace tavelin::test {

namespace {

std::uint32_t shown(const RgbPicture& p, int x, int y) { return rgb_at(p.rgb, p.width, x, y); }

}  // namespace

// A colour word holds red, green and blue as one hex digit each, and times 17 maps 0 to 15 onto 0
// to 255: 0x0F84 gives 255, 136 and 68, which is 0xFF8844.
TEST(ScreenDecoder, LevelsAreShownTimesSeventeen) {
    Bytes screen = blank_screen();
    set_screen_color(screen, 0, 1, 0x0F84);
    set_screen_color(screen, 0, 2, 0x0001);
    screen[0] = 0x12;  // left pixel slot 1, right pixel slot 2
    const auto picture = decode_screen(screen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 200);
    EXPECT_EQ(shown(*picture, 0, 0), 0xFF8844u);
    EXPECT_EQ(shown(*picture, 1, 0), 0x000011u);
    EXPECT_EQ(shown(*picture, 2, 0), 0x000000u);
}

TEST(ScreenDecoder, EachLineUsesThePaletteItsControlByteNames) {
    Bytes screen = blank_screen();
    set_screen_color(screen, 0, 3, 0x0F00);
    set_screen_color(screen, 9, 3, 0x00F0);
    screen[scb_offset + 7] = 0x09;
    screen[7 * screen_line_bytes] = 0x33;
    screen[6 * screen_line_bytes] = 0x33;
    const auto picture = decode_screen(screen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(shown(*picture, 0, 6), 0xFF0000u);
    EXPECT_EQ(shown(*picture, 0, 7), 0x00FF00u);
}

TEST(ScreenDecoder, Mode640PixelsTakeTheirColumnGroups) {
    Bytes screen = blank_screen();
    // Giving slot n the colour word n makes the blue shown n * 17, so the result tells which slot
    // a pixel used.
    for (int slot = 0; slot < 16; ++slot) set_screen_color(screen, 0, slot, static_cast<std::uint16_t>(slot));
    for (std::size_t y = 0; y < screen_lines; ++y) screen[scb_offset + y] = scb_640_mode;
    // A byte holds four pixels of two bits, the leftmost in the top bits. The value is added to
    // the first slot of its column's group, so the 2 in the second column means slot 12 + 2 = 14.
    screen[0] = 0b01'10'11'00;  // values 1, 2, 3, 0 in the four columns
    const auto picture = decode_screen(screen);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 640);
    // Columns take slots 8-11, 12-15, 0-3, 4-7; slot n shows blue level n.
    const int expected_slot[4] = {8 + 1, 12 + 2, 0 + 3, 4 + 0};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(shown(*picture, x, 0), static_cast<std::uint32_t>(expected_slot[x] * 17));
        EXPECT_EQ(screen_slot(screen, x, 0), expected_slot[x]);
    }
}

// A single line in 640 mode makes the whole picture 640 wide. Pixel x of a 320-mode line then
// fills columns 2x and 2x + 1, so the lines stay aligned.
TEST(ScreenDecoder, A320LineBesideA640LineShowsEachPixelTwice) {
    Bytes screen = blank_screen();
    set_screen_color(screen, 0, 1, 0x0FFF);
    screen[scb_offset + 0] = scb_640_mode;
    screen[screen_line_bytes] = 0x10;  // line 1 in 320 mode: white, black
    const auto picture = decode_screen(screen);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 640);
    EXPECT_EQ(shown(*picture, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(shown(*picture, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(shown(*picture, 2, 1), 0u);
    EXPECT_EQ(shown(*picture, 639, 1), 0u);
}

TEST(ScreenDecoder, FillModeRepeatsTheColourToTheLeftOfAZeroPixel) {
    Bytes screen = blank_screen();
    // Colour 0 is made dark grey so that a zero pixel shown as itself can be told from black.
    set_screen_color(screen, 0, 0, 0x0111);
    set_screen_color(screen, 0, 5, 0x0F0F);
    screen[scb_offset] = scb_fill_mode;
    // The first pixel has nothing to its left to repeat, so it shows colour 0 even in fill mode.
    screen[0] = 0x05;  // slot 0 at the start of the line, then 5
    screen[1] = 0x00;  // two zeros repeat colour 5
    screen[scb_offset + 1] = 0;
    screen[screen_line_bytes + 1] = 0x00;  // without fill mode zero is colour 0
    const auto picture = decode_screen(screen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(shown(*picture, 0, 0), 0x111111u);
    EXPECT_EQ(shown(*picture, 1, 0), 0xFF00FFu);
    EXPECT_EQ(shown(*picture, 2, 0), 0xFF00FFu);
    EXPECT_EQ(shown(*picture, 3, 0), 0xFF00FFu);
    EXPECT_EQ(shown(*picture, 2, 1), 0x111111u);
}

// Colour c of a line is stored as word 15 - c, low byte first, so 0x0F00 for colour 15 appears as
// 0x00, 0x0F at the very start of the palettes.
TEST(ScreenDecoder, ThreeThousandColourPalettesAreStoredColourFifteenFirst) {
    Bytes file = blank_3200();
    set_line_color(file, 0, 15, 0x0F00);
    set_line_color(file, 0, 1, 0x000F);
    set_line_color(file, 199, 1, 0x00F0);
    EXPECT_EQ(file[mode3200_palettes_offset], 0x00);  // colour 15 of line 0 is the first word
    EXPECT_EQ(file[mode3200_palettes_offset + 1], 0x0F);
    file[0] = 0xF1;
    file[199 * screen_line_bytes] = 0x10;
    const auto picture = decode_3200(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(shown(*picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(shown(*picture, 1, 0), 0x0000FFu);
    EXPECT_EQ(shown(*picture, 0, 199), 0x00FF00u);
    // The helper returns the stored colour word, not the 24-bit colour that the decoded picture
    // shows.
    EXPECT_EQ(mode3200_pixel(file, 0, 0), 0x0F00);
}

// Each decoder is also handed the exact size of the other format, so a file of the wrong kind is
// refused and not misread.
TEST(ScreenDecoder, FixedSizeFilesRefuseAnyOtherSize) {
    for (std::size_t size : {std::size_t{0}, screen_file_bytes - 1, screen_file_bytes + 1, mode3200_file_bytes}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(decode_screen(Bytes(size, 0)));
    }
    for (std::size_t size : {std::size_t{0}, mode3200_file_bytes - 1, mode3200_file_bytes + 1, screen_file_bytes}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(decode_3200(Bytes(size, 0)));
    }
}

TEST(ScreenDecoder, FieldsInterleaveEvenLinesFirstAndHalvesStack) {
    // The widths differ on purpose: the 320-wide picture has to be doubled to 640 before its lines
    // can join the others, so its pixel (1, 1) lands in columns 2 and 3.
    RgbPicture even(320, 2), odd(640, 2);
    even.at(1, 1)[0] = 10;
    odd.at(3, 0)[1] = 20;
    const auto fields = interleave_fields(even, odd);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->width, 640);
    EXPECT_EQ(fields->height, 4);
    EXPECT_EQ(fields->at(2, 2)[0], 10);  // even line 1 is picture line 2, widened
    EXPECT_EQ(fields->at(3, 2)[0], 10);
    EXPECT_EQ(fields->at(3, 1)[1], 20);  // odd line 0 is picture line 1

    const auto halves = stack_halves(even, odd);
    ASSERT_TRUE(halves);
    EXPECT_EQ(halves->height, 4);
    EXPECT_EQ(halves->at(2, 1)[0], 10);
    EXPECT_EQ(halves->at(3, 2)[1], 20);

    EXPECT_FALSE(interleave_fields(RgbPicture(320, 2), RgbPicture(320, 3)));
    // Widths of 320 and 640 can be joined by doubling pixels, but 320 does not go into 500 that
    // way.
    EXPECT_FALSE(stack_halves(RgbPicture(320, 2), RgbPicture(500, 2)));
}

TEST(ScreenDecoder, PixelHelpersThrowOutsideTheFile) {
    const Bytes screen = blank_screen();
    // Columns run from 0 to 319 and lines from 0 to 199, so these are the first positions past
    // each end.
    EXPECT_THROW((void)screen_pixel(screen, 320, 0), std::out_of_range);
    EXPECT_THROW((void)screen_pixel(screen, 0, 200), std::out_of_range);
    EXPECT_THROW((void)mode3200_pixel(Bytes(100, 0), 0, 0), std::out_of_range);
}

}  // namespace tavelin::test
