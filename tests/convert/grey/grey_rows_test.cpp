// Greys and 4-bit levels of one input row.
#include "convert/grey/grey_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelin::test {

namespace {

struct Pixel {
    std::uint8_t red, green, blue;
};

// A 24-bit row of `width` pixels, all of `colour` except pixel 1, which is `odd`.
std::vector<std::uint8_t> true_color_row(int width, Pixel colour, Pixel odd) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x) {
        const Pixel p = x == 1 ? odd : colour;
        row.insert(row.end(), {p.blue, p.green, p.red});
    }
    return row;
}

}  // namespace

TEST(GreyLevelsOfRow, LevelOfTheFirstOutputPixel) {
    struct Case {
        const char* what;
        int width;
        Pixel pixel0, pixel1;
        int level;
    };
    const Case cases[] = {
        {"pure red", 320, {255, 0, 0}, {255, 0, 0}, 5},  // grey 85
        {"white", 320, {255, 255, 255}, {255, 255, 255}, 15},
        {"just below level 1", 320, {15, 15, 15}, {15, 15, 15}, 0},
        {"black and white pair", 640, {0, 0, 0}, {255, 255, 255}, 7},  // grey 127
        {"pair of red and green", 640, {255, 0, 0}, {0, 255, 0}, 5},
        {"grey rounded down", 320, {16, 16, 15}, {16, 16, 15}, 0},  // 47 / 3 = 15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto row = true_color_row(c.width, c.pixel0, c.pixel1);
        const ColorTable no_table{};
        GreyRows levels;
        grey_levels_of_row(row.size(), RowOfLine::first, row.data(), no_table, levels);
        EXPECT_EQ(levels.first[0], c.level);
        EXPECT_EQ(levels.merged[0], c.level);
    }
}

TEST(GreyLevelsOfRow, EightBitPixelsTakeTheirColourFromTheTable) {
    ColorTable table{};
    auto set_entry = [&table](int i, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        const auto at = static_cast<std::size_t>(i) * 4;
        table[at] = blue;
        table[at + 1] = green;
        table[at + 2] = red;
    };
    set_entry(1, 0, 0, 255);      // red
    set_entry(2, 255, 255, 255);  // white
    set_entry(3, 0, 0, 0);        // black

    std::vector<std::uint8_t> narrow(320, 1);
    narrow[319] = 2;
    GreyRows levels;
    grey_levels_of_row(narrow.size(), RowOfLine::first, narrow.data(), table, levels);
    EXPECT_EQ(levels.first[0], 5);
    EXPECT_EQ(levels.first[319], 15);

    std::vector<std::uint8_t> wide(640, 1);
    wide[638] = 3;  // output pixel 319 averages black and white
    wide[639] = 2;
    grey_levels_of_row(wide.size(), RowOfLine::first, wide.data(), table, levels);
    EXPECT_EQ(levels.first[0], 5);
    EXPECT_EQ(levels.first[319], 7);
}

TEST(GreyLevelsOfRow, SecondRowIsAveragedIntoTheMergedLevels) {
    const ColorTable no_table{};
    GreyRows levels;
    const auto white = true_color_row(320, {255, 255, 255}, {255, 255, 255});
    const auto black = true_color_row(320, {0, 0, 0}, {0, 0, 0});
    grey_levels_of_row(white.size(), RowOfLine::first, white.data(), no_table, levels);
    grey_levels_of_row(black.size(), RowOfLine::second, black.data(), no_table, levels);
    EXPECT_EQ(levels.first[10], 15);
    EXPECT_EQ(levels.second[10], 0);
    EXPECT_EQ(levels.merged[10], 7);

    // The merge averages the two levels, not the two greys: greys 0x0F and 0x1F
    // are levels 0 and 1, merged to 0, where the average grey 0x17 is level 1.
    const auto a = true_color_row(320, {0x0F, 0x0F, 0x0F}, {0x0F, 0x0F, 0x0F});
    const auto b = true_color_row(320, {0x1F, 0x1F, 0x1F}, {0x1F, 0x1F, 0x1F});
    grey_levels_of_row(a.size(), RowOfLine::first, a.data(), no_table, levels);
    grey_levels_of_row(b.size(), RowOfLine::second, b.data(), no_table, levels);
    EXPECT_EQ(levels.merged[0], 0);
}

TEST(GreyValuesOfRow, KeepsFullGreysAndAveragesThemRoundingDown) {
    const ColorTable no_table{};
    GreyRows greys;
    const auto a = true_color_row(640, {100, 100, 100}, {101, 101, 101});  // pair averages to 100
    const auto b = true_color_row(640, {51, 51, 51}, {51, 51, 51});
    grey_values_of_row(a.size(), RowOfLine::first, a.data(), no_table, greys);
    EXPECT_EQ(greys.first[0], 100);
    EXPECT_EQ(greys.merged[0], 100);
    grey_values_of_row(b.size(), RowOfLine::second, b.data(), no_table, greys);
    EXPECT_EQ(greys.first[0], 100);
    EXPECT_EQ(greys.second[0], 51);
    EXPECT_EQ(greys.merged[0], 75);  // (100 + 51) >> 1
}

TEST(PackLevelRow, LeftPixelInTheHighNibble) {
    GreyRow levels{};
    levels[0] = 0x3;
    levels[1] = 0xC;
    levels[319] = 0xF;
    std::array<std::uint8_t, 160> line{};
    pack_level_row(levels, line.data());
    EXPECT_EQ(line[0], 0x3C);
    EXPECT_EQ(line[1], 0x00);
    EXPECT_EQ(line[159], 0x0F);
}

// The row routines settle the row's layout once and walk it; every output
// pixel of every kind of row must still get the grey of grey_of_pixel, both
// as the first row and averaged in as the second.
TEST(GreyValuesOfRow, EveryPixelOfEveryRowKindHasTheGreyOfItsPixels) {
    std::uint32_t state = 99;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(state >> 16);
    };
    ColorTable table{};
    for (auto& b : table) b = next();
    for (std::size_t size : {960u, 1920u, 320u, 640u}) {
        std::vector<std::uint8_t> a(size), b(size);
        for (auto& v : a) v = next();
        for (auto& v : b) v = next();
        GreyRows rows;
        grey_values_of_row(size, RowOfLine::first, a.data(), table, rows);
        grey_values_of_row(size, RowOfLine::second, b.data(), table, rows);
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t ga = grey_of_pixel(a.data(), size, table, x);
            const std::uint8_t gb = grey_of_pixel(b.data(), size, table, x);
            const auto i = static_cast<std::size_t>(x);
            ASSERT_EQ(rows.first[i], ga) << "row size " << size << ", x " << x;
            ASSERT_EQ(rows.second[i], gb) << "row size " << size << ", x " << x;
            ASSERT_EQ(rows.merged[i], (ga + gb) >> 1) << "row size " << size << ", x " << x;
        }
    }
}

}  // namespace tavelin::test
