// The grey ramp of the 16-level screens and its tints.
#include "convert/grey/grey_palette.h"

#include <gtest/gtest.h>

namespace tavelin::test {

namespace {

// Colour j of a palette as 0x0RGB.
int colour(const PaletteBlock& p, int j) { return p[2 * j] | p[2 * j + 1] << 8; }

}  // namespace

TEST(GreyPalette, UntintedColourIsItsOwnLevel) {
    const PaletteBlock p = build_grey_palette(0);
    for (int j = 0; j < 16; ++j) EXPECT_EQ(colour(p, j), j * 0x111) << j;
}

TEST(GreyPalette, TintRaisesItsChannelsByThreeUpToFifteen) {
    struct Case {
        char tint;
        int j;
        int rgb;
    };
    const Case cases[] = {
        {'Y', 0, 0x330},  {'Y', 12, 0xFFC}, {'Y', 13, 0xFFD}, {'Y', 15, 0xFFF}, {'W', 0, 0x333},
        {'W', 11, 0xEEE}, {'W', 12, 0xFFF}, {'W', 15, 0xFFF}, {'R', 0, 0x300},  {'G', 0, 0x030},
        {'B', 0, 0x003},  {'C', 5, 0x588},  {'M', 5, 0x858},  {'R', 13, 0xFDD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.tint) + " colour " + std::to_string(c.j));
        EXPECT_EQ(colour(build_grey_palette(c.tint), c.j), c.rgb);
    }
}

TEST(GreyPalette, ColourWordByteOrder) {
    const PaletteBlock p = build_grey_palette('R');
    EXPECT_EQ(p[2 * 4], 0x44);      // green << 4 | blue
    EXPECT_EQ(p[2 * 4 + 1], 0x07);  // red
}

}  // namespace tavelin::test
