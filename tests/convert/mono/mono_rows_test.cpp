#include "convert/mono/mono_rows.h"

#include <gtest/gtest.h>

namespace tavelin::test {

TEST(MonoPalette, WhiteAndGreyInEveryColourGroup) {
    const PaletteBlock p320 = mono_palette(320);
    const PaletteBlock p640 = mono_palette(640);
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        const auto word = [c](const PaletteBlock& p) { return p[2 * c] | p[2 * c + 1] << 8; };
        EXPECT_EQ(word(p320), c == 1 ? 0x0FFF : c == 2 ? 0x0777 : 0);
        EXPECT_EQ(word(p640), c % 4 == 1 ? 0x0FFF : c % 4 == 2 ? 0x0777 : 0);
    }
}

TEST(MonoRows, ExpandPacksMostSignificantBitFirst) {
    std::array<std::uint8_t, 1920> row{};
    row[0] = 0b1000'0001;
    row[1] = 0b0100'0000;
    expand_mono_row(row.data(), 320);
    EXPECT_EQ(row[0], 0x10);  // pixels 0, 1
    EXPECT_EQ(row[3], 0x01);  // pixels 6, 7
    EXPECT_EQ(row[4], 0x01);  // pixels 8, 9
    EXPECT_EQ(row[5], 0x00);

    row.fill(0);
    row[0] = 0b1001'0000;
    row[79] = 0b0000'0001;
    expand_mono_row(row.data(), 640);
    EXPECT_EQ(row[0], 0b01'00'00'01);  // pixels 0-3
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[159], 0b00'00'00'01);  // pixel 639
}

TEST(MonoRows, BlendGivesGreyWhereTheTwoLinesDiffer) {
    for (int mode : {320, 640}) {
        SCOPED_TRACE(mode);
        std::array<std::uint8_t, 1920> row{};
        MonoRows rows;
        row[0] = 0b1100'0000;  // first line: white, white, black, black
        expand_mono_row(row.data(), mode);
        blend_mono_rows(row.data(), rows, 0);
        row.fill(0);
        row[0] = 0b1010'0000;  // second line: white, black, white, black
        expand_mono_row(row.data(), mode);
        blend_mono_rows(row.data(), rows, 1);
        if (mode == 640) EXPECT_EQ(row[0], 0b01'10'10'00);
        else EXPECT_EQ((row[0] << 8) | row[1], 0x1220);
    }
}

}  // namespace tavelin::test
