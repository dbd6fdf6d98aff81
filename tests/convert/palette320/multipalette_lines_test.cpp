// Line colour lists and their packing into palettes, on lists made by hand.
#include "convert/palette320/multipalette_lines.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/messages.h"
#include "convert/palette320/multipalette_screen.h"

namespace tavelin::test {

namespace {

// Every index its own colour unless a test says otherwise.
struct Tables : PaletteTables {
    Tables() { std::iota(colors.canonical.begin(), colors.canonical.end(), 0); }
};

LineColorList list_of(const std::vector<int>& colours) {
    LineColorList l;
    for (int c : colours) l.colors[l.count++] = static_cast<std::uint8_t>(c);
    return l;
}

// Every line not given is {fill}.
LineColorSet lines_of(const std::vector<std::vector<int>>& first_lines, int fill) {
    LineColorSet set;
    set.fill(list_of({fill}));
    for (std::size_t y = 0; y < first_lines.size(); ++y) set[y] = list_of(first_lines[y]);
    return set;
}

std::vector<int> colours(int first, int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Used slots of a palette, checking that the rest are empty.
std::vector<int> slots(const LinePalettes& palettes, int palette) {
    std::vector<int> v;
    const PaletteSlots& p = palettes.slots[static_cast<std::size_t>(palette)];
    std::size_t s = 0;
    for (; s < p.size() && p[s] >= 0; ++s) v.push_back(p[s]);
    for (; s < p.size(); ++s) EXPECT_EQ(p[s], -1) << "palette " << palette << " slot " << s;
    return v;
}

}  // namespace

TEST(MultipaletteLineColors, ListsCanonicalColoursInAscendingOrderUpToSixteen) {
    Tables t;
    t.colors.canonical[200] = 3;  // 200 shows the same colour as 3
    std::array<std::uint8_t, 320> row{};
    const std::vector<int> used = {200, 9, 3, 250, 9, 0};
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint8_t>(used[x % used.size()]);
    LineColorList record;
    ASSERT_TRUE(collect_line_colors(t.colors, row.data(), record));
    EXPECT_EQ(record.count, 4);
    EXPECT_EQ(std::vector<int>(record.colors.begin(), record.colors.begin() + 4), (std::vector<int>{0, 3, 9, 250}));

    for (int n : {16, 17}) {
        SCOPED_TRACE(n);
        for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint8_t>(100 + x % n);
        EXPECT_EQ(collect_line_colors(t.colors, row.data(), record), n == 16);
        if (n == 16) {
            EXPECT_EQ(record.count, 16);
        }
    }
    // A 17th index that merges with another still fits.
    t.colors.canonical[116] = 100;
    EXPECT_TRUE(collect_line_colors(t.colors, row.data(), record));
    EXPECT_EQ(record.count, 16);
}

TEST(MultipaletteAssignment, LinesShareThePaletteThatHasRoom) {
    Tables t;
    const LineColorSet lines = lines_of({{1, 2}, {2, 3}, colours(4, 16)}, 2);
    ASSERT_TRUE(assign_line_palettes(t.palettes, lines, false).ok());
    EXPECT_EQ(t.palettes.count, 2);
    EXPECT_EQ(slots(t.palettes, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(slots(t.palettes, 1), colours(4, 16));
    EXPECT_EQ(t.palettes.scb[0], 0);
    EXPECT_EQ(t.palettes.scb[1], 0);
    EXPECT_EQ(t.palettes.scb[2], 1);
    for (std::size_t y = 3; y < 256; ++y) ASSERT_EQ(t.palettes.scb[y], 0) << y;
    for (int p = 2; p < 16; ++p) EXPECT_TRUE(slots(t.palettes, p).empty());
}

TEST(MultipaletteAssignment, FirstPaletteWithRoomWinsOverOneHoldingEveryColour) {
    Tables t;
    // Palette 0 is full, palette 1 has six empty slots, palette 2 holds 20-27.
    const LineColorSet lines = lines_of({colours(100, 16), colours(1, 10), colours(20, 8), {21, 20}}, 100);
    ASSERT_TRUE(assign_line_palettes(t.palettes, lines, false).ok());
    EXPECT_EQ(t.palettes.count, 3);
    EXPECT_EQ(t.palettes.scb[2], 2);
    EXPECT_EQ(t.palettes.scb[3], 1);
    std::vector<int> grown = colours(1, 10);
    grown.push_back(21);  // list order
    grown.push_back(20);
    EXPECT_EQ(slots(t.palettes, 1), grown);
    EXPECT_EQ(slots(t.palettes, 2), colours(20, 8));
}

TEST(MultipaletteAssignment, PaletteLimitIsSixteenOrEightWithSplitOutput) {
    // Lines 0 to n - 1 fill n palettes with 16 colours each; line n wants two
    // colours that no one palette holds.
    struct Case {
        int full_lines;
        bool split;
        bool fits;
    };
    for (const Case c : {Case{15, false, true}, Case{16, false, false}, Case{7, true, true}, Case{8, true, false},
                         Case{8, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.full_lines << " full lines, split " << c.split);
        Tables t;
        std::vector<std::vector<int>> first;
        for (int p = 0; p < c.full_lines; ++p) first.push_back(colours(16 * p, 16));
        first.push_back({0, 16});
        const Outcome o = assign_line_palettes(t.palettes, lines_of(first, 0), c.split);
        EXPECT_EQ(o.ok(), c.fits);
        if (!c.fits) {
            EXPECT_EQ(o.give_up_reason, msg::too_many_palettes);
        } else {
            EXPECT_EQ(t.palettes.count, c.full_lines + 1);
            EXPECT_EQ(t.palettes.scb[static_cast<std::size_t>(c.full_lines)], c.full_lines);
        }
    }
}

TEST(MultipaletteAssignment, StartsAfreshEachTime) {
    Tables t;
    std::vector<std::vector<int>> many;
    for (int p = 0; p < 10; ++p) many.push_back(colours(16 * p, 16));
    ASSERT_TRUE(assign_line_palettes(t.palettes, lines_of(many, 0), false).ok());
    ASSERT_TRUE(assign_line_palettes(t.palettes, lines_of({{7, 5}}, 5), false).ok());
    EXPECT_EQ(t.palettes.count, 1);
    EXPECT_EQ(slots(t.palettes, 0), (std::vector<int>{7, 5}));
    for (int p = 1; p < 16; ++p) EXPECT_TRUE(slots(t.palettes, p).empty());
    for (std::size_t y = 0; y < 256; ++y) ASSERT_EQ(t.palettes.scb[y], 0) << y;
}

TEST(MultipaletteMapping, PixelsBecomeSlotsOfTheirCanonicalColour) {
    Tables t;
    t.colors.canonical[77] = 9;
    t.palettes.slots[1].fill(-1);
    t.palettes.slots[1][0] = 5;
    t.palettes.slots[1][1] = 9;
    t.palettes.slots[1][2] = 3;
    t.palettes.slots[1][15] = 3;  // past the first empty slot: not part of the palette
    std::array<std::uint8_t, 320> row{};
    const std::vector<int> pixels = {9, 5, 3, 77, 5, 5};
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint8_t>(pixels[x % pixels.size()]);
    SlotTables tables(t);
    map_line_to_palette(row.data(), 1, tables);
    EXPECT_EQ(row[0], 0x10);
    EXPECT_EQ(row[1], 0x21);
    EXPECT_EQ(row[2], 0x00);
    EXPECT_EQ(row[157], 0x21);  // pixels 314, 315: indices 3, 77
    EXPECT_EQ(row[158], 0x00);  // 5, 5
    EXPECT_EQ(row[159], 0x10);  // 9, 5
}

}  // namespace tavelin::test
