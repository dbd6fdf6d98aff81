// Dithered grey pairs, packed 640-mode lines and the dither palette.
#include "convert/grey/grey_dither.h"
#include "write/file_bytes.h"
#include "write/output_writer.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tavelin::test {

TEST(DitherPair, StepsOfThirtySixGreysFromEighteen) {
    struct Case {
        int grey;
        DitherPair phase0;
    };
    const Case cases[] = {
        {0, {0, 0}},   {17, {0, 0}},  {18, {1, 0}},  {53, {1, 0}},  {54, {2, 0}},  {89, {2, 0}},  {90, {3, 0}},
        {125, {3, 0}}, {126, {3, 1}}, {161, {3, 1}}, {162, {3, 2}}, {197, {3, 2}}, {198, {3, 3}}, {255, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        const auto grey = static_cast<std::uint8_t>(c.grey);
        EXPECT_EQ(dither_pair(0, grey), c.phase0);
        EXPECT_EQ(dither_pair(1, grey), (DitherPair{c.phase0.right, c.phase0.left}));
    }
    EXPECT_EQ(dither_pair(1, 100), (DitherPair{0, 3}));
}

TEST(DitherPalette, GroupsFollowThePixelPlaceInTheByte) {
    DitherGreyTable table = plain_dither_grey_table();
    table[0] = Level3{1, 2, 3};   // group 0 (bits 7-6) -> colour 8
    table[4] = Level3{4, 5, 6};   // group 1 (bits 5-4) -> colour 12
    table[11] = Level3{7, 8, 9};  // group 2 (bits 3-2) -> colour 3
    table[13] = Level3{2, 2, 1};  // group 3 (bits 1-0) -> colour 5
    PaletteBlock p{};
    build_dither_palette(table, 0, p);
    auto colour = [&p](int c) { return p[2 * c] | p[2 * c + 1] << 8; };
    EXPECT_EQ(colour(8), 0x123);
    EXPECT_EQ(colour(12), 0x456);
    EXPECT_EQ(colour(3), 0x789);
    EXPECT_EQ(colour(5), 0x221);
}

TEST(DitherPalette, TintedGreys) {
    struct Case {
        char tint;
        std::array<int, 4> rgb;  // colours of the values 0-3
    };
    const Case cases[] = {
        {0, {0x000, 0x555, 0xAAA, 0xFFF}},
        {'R', {0x300, 0x855, 0xDAA, 0xFFF}},
        {'W', {0x333, 0x888, 0xDDD, 0xFFF}},
        {'C', {0x033, 0x588, 0xADD, 0xFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tint);
        DitherGreyTable table = plain_dither_grey_table();
        PaletteBlock p{};
        build_dither_palette(table, c.tint, p);
        for (int colour = 0; colour < 16; ++colour)
            EXPECT_EQ(p[2 * colour] | p[2 * colour + 1] << 8, c.rgb[colour % 4]) << "colour " << colour;
        // The table itself carries the tint on to the preview.
        EXPECT_EQ(table[1].red * 0x100 + table[1].green * 0x10 + table[1].blue, c.rgb[1]);
    }
}

namespace {

// One row packed, and its preview row as the writer stores it, read back as
// levels (red << 8 | green << 4 | blue).
struct PackedRow {
    std::array<std::uint8_t, 160> line{};
    std::array<std::uint16_t, 640> preview{};
};

PackedRow pack_with_preview(int phase, const GreyRow& greys, char tint = 0) {
    DitherGreyTable table = plain_dither_grey_table();
    PaletteBlock palette{};
    build_dither_palette(table, tint, palette);
    PackedRow result;
    pack_dither_row(phase, greys, result.line.data());
    const PreviewFile file{1, dither_preview_colors(table), {result.line.begin(), result.line.end()}};
    const std::vector<std::uint8_t> bytes = file_bytes(file);
    EXPECT_EQ(bytes.size(), 54u + 640u * 3u);
    for (std::size_t x = 0; x < result.preview.size(); ++x) {
        const std::uint8_t* bgr = bytes.data() + 54 + 3 * x;
        result.preview[x] = static_cast<std::uint16_t>((bgr[2] / 16) << 8 | (bgr[1] / 16) << 4 | bgr[0] / 16);
    }
    return result;
}

}  // namespace

TEST(PackDitherRow, FourValuesPerByteLeftmostHighest) {
    GreyRow greys{};
    greys.fill(128);  // step 4: (3, 1) in phase 0
    greys[0] = 100;   // step 3
    greys[1] = 20;    // step 1
    const PackedRow p0 = pack_with_preview(0, greys);
    EXPECT_EQ(p0.line[0], 0b11'00'01'00);
    EXPECT_EQ(p0.line[1], 0xDD);
    EXPECT_EQ(p0.line[159], 0xDD);
    const PackedRow p1 = pack_with_preview(1, greys);
    EXPECT_EQ(p1.line[0], 0b00'11'00'01);
    EXPECT_EQ(p1.line[1], 0x77);
}

TEST(PackDitherRow, PreviewShowsEachValueOfTheLine) {
    GreyRow greys{};
    greys.fill(128);
    greys[0] = 60;  // step 2: values 2, 0
    const PackedRow p = pack_with_preview(0, greys);
    // Pixel 0 is value 2 (level 10), pixel 1 value 0, then 3 and 1 alternate.
    const std::uint16_t first_pixels[] = {0xAAA, 0x000, 0xFFF, 0x555, 0xFFF, 0x555};
    for (std::size_t i = 0; i < std::size(first_pixels); ++i) EXPECT_EQ(p.preview[i], first_pixels[i]) << i;
    EXPECT_EQ(p.preview[638], 0xFFF);
    EXPECT_EQ(p.preview[639], 0x555);
}

TEST(PackDitherRow, PreviewShowsTheTintedGreys) {
    GreyRow greys{};
    greys.fill(0);   // value 0: (3, 3, 3) with tint W, (3, 0, 0) with R
    greys[1] = 255;  // values 3, 3: white
    const PackedRow w = pack_with_preview(0, greys, 'W');
    EXPECT_EQ(w.preview[0], 0x333);
    EXPECT_EQ(w.preview[2] & 0x00F, 0x00F);
    const PackedRow r = pack_with_preview(0, greys, 'R');
    EXPECT_EQ(r.preview[0], 0x300);  // red << 8 | green << 4 | blue
}

}  // namespace tavelin::test
