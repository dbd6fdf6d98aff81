// The 64-colour EGA table and the routines that snap colours to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "color/ega_snap.h"

namespace tavelin::test {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The reduction of one channel to the four EGA levels, written out from the
// documented thresholds: red reaches 255 from 224, green and blue from 213.
int expected_level(int value, bool is_red) {
    if (value < 43) return 0;
    if (value < 128) return 85;
    return value < (is_red ? 224 : 213) ? 170 : 255;
}

Rgb entry(int index) { return ega_palette_64.at(static_cast<std::size_t>(index)); }

// A colour table of 4-byte entries (blue, green, red, reserved) with varied
// channels and a distinct reserved byte per entry.
std::vector<std::uint8_t> varied_table(int entries) {
    std::vector<std::uint8_t> table(static_cast<std::size_t>(entries) * 4);
    for (int i = 0; i < entries; ++i) {
        table[4 * i + 0] = static_cast<std::uint8_t>(i * 37 + 11);
        table[4 * i + 1] = static_cast<std::uint8_t>(i * 91 + 200);
        table[4 * i + 2] = static_cast<std::uint8_t>(i * 53 + 99);
        table[4 * i + 3] = static_cast<std::uint8_t>(i ^ 0x5A);
    }
    return table;
}

// Entries of a 4-byte table that differ from the original.
int changed_entries(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); i += 4)
        if (!std::equal(before.begin() + i, before.begin() + i + 4, after.begin() + i)) ++changed;
    return changed;
}

}  // namespace

TEST(EgaPalette, EntriesFollowTheIndexBits) {
    EXPECT_EQ(entry(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(1), (Rgb{0, 0, 170}));
    EXPECT_EQ(entry(2), (Rgb{0, 170, 0}));
    EXPECT_EQ(entry(4), (Rgb{170, 0, 0}));
    EXPECT_EQ(entry(8), (Rgb{0, 0, 85}));
    EXPECT_EQ(entry(16), (Rgb{0, 85, 0}));
    EXPECT_EQ(entry(32), (Rgb{85, 0, 0}));
    EXPECT_EQ(entry(56), (Rgb{85, 85, 85}));
    EXPECT_EQ(entry(63), (Rgb{255, 255, 255}));
    std::set<Rgb> seen;
    for (int i = 0; i < 64; ++i) {
        for (std::uint8_t c : entry(i)) EXPECT_TRUE(c == 0 || c == 85 || c == 170 || c == 255) << "entry " << i;
        seen.insert(entry(i));
    }
    EXPECT_EQ(seen.size(), 64u);  // each combination of levels exactly once
}

TEST(NearestEgaColor, ListedColours) {
    const struct {
        int r, g, b, index;
    } cases[] = {
        {0, 0, 0, 0},        {255, 255, 255, 63}, {220, 220, 220, 31}, {223, 212, 213, 15},
        {224, 213, 212, 55}, {127, 127, 127, 56}, {128, 128, 128, 7},  {42, 43, 0, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_ega_color(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                    static_cast<std::uint8_t>(c.b)),
                  c.index)
            << c.r << ", " << c.g << ", " << c.b;
}

// Each channel on its own at both sides of every threshold.
TEST(NearestEgaColor, ChannelThresholds) {
    const struct {
        int value, red_level, other_level;
    } cases[] = {
        {0, 0, 0},       {42, 0, 0},      {43, 85, 85},    {127, 85, 85},   {128, 170, 170},
        {212, 170, 170}, {213, 170, 255}, {223, 170, 255}, {224, 255, 255}, {255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        const auto v = static_cast<std::uint8_t>(c.value);
        EXPECT_EQ(entry(nearest_ega_color(v, 0, 0)), (Rgb{static_cast<std::uint8_t>(c.red_level), 0, 0}));
        EXPECT_EQ(entry(nearest_ega_color(0, v, 0)), (Rgb{0, static_cast<std::uint8_t>(c.other_level), 0}));
        EXPECT_EQ(entry(nearest_ega_color(0, 0, v)), (Rgb{0, 0, static_cast<std::uint8_t>(c.other_level)}));
    }
}

// Every one of the 2^24 colours lands on the entry made of its reduced levels.
TEST(NearestEgaColor, EveryColourMapsToItsReducedLevels) {
    std::array<int, 256> red_level{}, other_level{};
    for (int v = 0; v < 256; ++v) {
        red_level[static_cast<std::size_t>(v)] = expected_level(v, true);
        other_level[static_cast<std::size_t>(v)] = expected_level(v, false);
    }
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const int index = nearest_ega_color(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                    static_cast<std::uint8_t>(b));
                const auto& e = ega_palette_64[static_cast<std::size_t>(index & 63)];
                if (index < 0 || index > 63 || e[0] != red_level[static_cast<std::size_t>(r)] ||
                    e[1] != other_level[static_cast<std::size_t>(g)] ||
                    e[2] != other_level[static_cast<std::size_t>(b)])
                    FAIL() << "colour " << r << ", " << g << ", " << b << " gave entry " << index;
            }
}

// Each table colour maps to itself, so snapping an already snapped colour
// changes nothing.
TEST(SnapPaletteToEga, SnappingTwiceEqualsSnappingOnce) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(nearest_ega_color(entry(i)[0], entry(i)[1], entry(i)[2]), i);
    std::vector<std::uint8_t> table = varied_table(256);
    snap_palette_to_ega(table.data(), ega_bmp_palette, 256);
    const std::vector<std::uint8_t> once = table;
    snap_palette_to_ega(table.data(), ega_bmp_palette, 256);
    EXPECT_EQ(table, once);
}

TEST(SnapPaletteToEga, EntriesRewrittenBySelectorAndCount) {
    const struct {
        int selector, count, changed;
    } cases[] = {
        {ega_sixteen_color_table, 16, 16},
        {ega_sixteen_color_table, 256, 16},
        {ega_sixteen_color_table, 100, 0},
        {ega_bmp_palette, 16, 16},
        {ega_bmp_palette, 256, 256},
        {ega_bmp_palette, 100, 0},
        {ega_reduced_palette, 16, 16},
        {ega_reduced_palette, 256, 256},
        {ega_reduced_palette, 0, 0},
        {3, 256, 0},
        {-1, 16, 0},
    };
    // No entry of varied_table is an EGA colour, so every rewritten entry changes.
    const std::vector<std::uint8_t> original = varied_table(256);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << ", count " << c.count);
        std::vector<std::uint8_t> table = original;
        snap_palette_to_ega(table.data(), static_cast<std::int16_t>(c.selector), static_cast<std::int16_t>(c.count));
        EXPECT_EQ(changed_entries(original, table), c.changed);
        for (int i = 0; i < 256; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * 4;
            ASSERT_EQ(table[at + 3], original[at + 3]) << "reserved byte of entry " << i;
            if (i < c.changed) {
                const Rgb want = entry(nearest_ega_color(original[at + 2], original[at + 1], original[at]));
                ASSERT_EQ((Rgb{table[at + 2], table[at + 1], table[at]}), want) << "entry " << i;
            }
        }
    }
}

TEST(SnapRgbRowToEga, OnlyFullRowsAreRewritten) {
    std::vector<std::uint8_t> original(1921);
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 7 + 20);
    for (int length : {0, 3, 959, 961, 1919}) {
        std::vector<std::uint8_t> row = original;
        snap_rgb_row_to_ega(row.data(), static_cast<std::int16_t>(length));
        EXPECT_EQ(row, original) << "length " << length;
    }
    for (int length : {960, 1920}) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        std::vector<std::uint8_t> row = original;
        snap_rgb_row_to_ega(row.data(), static_cast<std::int16_t>(length));
        for (int p = 0; p < length / 3; ++p) {
            const std::size_t at = static_cast<std::size_t>(p) * 3;
            const Rgb want = entry(nearest_ega_color(original[at + 2], original[at + 1], original[at]));
            ASSERT_EQ((Rgb{row[at + 2], row[at + 1], row[at]}), want) << "pixel " << p;
        }
        EXPECT_TRUE(std::equal(row.begin() + length, row.end(), original.begin() + length));
    }
}

TEST(SnapRgbRowToEga, PixelsAreBlueGreenRed) {
    std::vector<std::uint8_t> row(960, 0);
    row[0] = 220;  // blue: 255 from 213
    row[1] = 100;  // green: 85
    row[2] = 220;  // red: still 170 below 224
    snap_rgb_row_to_ega(row.data(), 960);
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[1], 85);
    EXPECT_EQ(row[2], 170);
}

}  // namespace tavelin::test
