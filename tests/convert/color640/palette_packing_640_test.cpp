// Fitting line colours into 640-mode palettes, first fit in line order.
#include "convert/color640/palette_packing_640.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelin::test {

namespace {

using Colors = std::vector<std::uint8_t>;

struct Packing {
    LinePalettes palettes;
    FieldLineColors first{}, second{};

    // Line y of the field needs `groups[g]` in column group g (ascending, 1-4 colours).
    void set_line(int y, const std::vector<Colors>& groups) { set_line(first, y, groups); }
    static void set_line(FieldLineColors& field, int y, const std::vector<Colors>& groups) {
        LineGroupColors& record = field[static_cast<std::size_t>(y)];
        for (std::size_t g = 0; g < 4; ++g) {
            record[g].count = static_cast<std::uint8_t>(groups[g].size());
            for (std::size_t i = 0; i < groups[g].size(); ++i) record[g].colors[i] = groups[g][i];
        }
    }
    void set_lines(int from, int to, const std::vector<Colors>& groups) { set_lines(first, from, to, groups); }
    static void set_lines(FieldLineColors& field, int from, int to, const std::vector<Colors>& groups) {
        for (int y = from; y <= to; ++y) set_line(field, y, groups);
    }
    // Used slots of group g of palette p.
    Colors group(std::size_t p, std::size_t g) const {
        Colors used;
        for (std::size_t s = 0; s < 4; ++s) {
            const std::int16_t slot = palettes.slots[p][g * 4 + s];
            if (slot == free_slot) {
                for (std::size_t t = s; t < 4; ++t) EXPECT_EQ(palettes.slots[p][g * 4 + t], free_slot);
                break;
            }
            used.push_back(static_cast<std::uint8_t>(slot));
        }
        return used;
    }
    int scb(int y) const { return palettes.scb[static_cast<std::size_t>(y)]; }
};

std::vector<Colors> same_in_all_groups(const Colors& c) { return {c, c, c, c}; }

// Four colours of their own in each group for line k: 4k to 4k + 3.
std::vector<Colors> disjoint_line(int k) {
    const auto b = static_cast<std::uint8_t>(4 * k);
    return same_in_all_groups(
        {b, static_cast<std::uint8_t>(b + 1), static_cast<std::uint8_t>(b + 2), static_cast<std::uint8_t>(b + 3)});
}

}  // namespace

TEST(PackLinePalettes640, IdenticalLinesShareOnePalette) {
    Packing t;
    t.palettes.scb.fill(0x55);
    t.set_lines(0, 199, {{3}, {1, 7}, {0, 2, 9}, {4, 5, 6, 8}});
    ASSERT_TRUE(pack_line_palettes_640(t.palettes, t.first, false).ok());
    EXPECT_EQ(t.palettes.count, 1);
    for (int y = 0; y < 256; ++y) ASSERT_EQ(t.scb(y), 0) << y;
    EXPECT_EQ(t.group(0, 0), (Colors{3}));
    EXPECT_EQ(t.group(0, 3), (Colors{4, 5, 6, 8}));
    for (std::size_t p = 1; p < 16; ++p)
        for (std::int16_t slot : t.palettes.slots[p]) ASSERT_EQ(slot, free_slot);
}

TEST(PackLinePalettes640, AnEarlierPaletteWithRoomWinsOverOneThatHoldsTheLine) {
    Packing t;
    t.set_line(0, same_in_all_groups({1}));
    t.set_line(1, same_in_all_groups({2, 3, 4, 5}));
    t.set_lines(2, 199, same_in_all_groups({2}));
    ASSERT_TRUE(pack_line_palettes_640(t.palettes, t.first, false).ok());
    EXPECT_EQ(t.palettes.count, 2);
    EXPECT_EQ(t.scb(0), 0);
    EXPECT_EQ(t.scb(1), 1);
    for (int y = 2; y < 200; ++y) ASSERT_EQ(t.scb(y), 0) << y;
    for (std::size_t g = 0; g < 4; ++g) {
        EXPECT_EQ(t.group(0, g), (Colors{1, 2}));
        EXPECT_EQ(t.group(1, g), (Colors{2, 3, 4, 5}));
    }
}

TEST(PackLinePalettes640, EveryGroupMustHaveRoom) {
    Packing t;
    t.set_line(0, {{1, 2}, {1, 2}, {1, 2}, {1, 2, 3}});
    // Fits the two free slots of groups 0-2, but group 3 has one slot for two new colours.
    t.set_line(1, {{3, 4}, {3, 4}, {3, 4}, {4, 5}});
    // Shares colour 3 in group 3, so this one fits everywhere.
    t.set_lines(2, 199, {{9}, {8}, {7}, {3, 6}});
    ASSERT_TRUE(pack_line_palettes_640(t.palettes, t.first, false).ok());
    EXPECT_EQ(t.palettes.count, 2);
    EXPECT_EQ(t.scb(1), 1);
    EXPECT_EQ(t.scb(2), 0);
    EXPECT_EQ(t.group(0, 0), (Colors{1, 2, 9}));
    EXPECT_EQ(t.group(0, 2), (Colors{1, 2, 7}));
    EXPECT_EQ(t.group(0, 3), (Colors{1, 2, 3, 6}));  // new colours go behind the ones there
    EXPECT_EQ(t.group(1, 3), (Colors{4, 5}));
}

TEST(PackLinePalettes640, TheLimitIsSixteenPalettesOrEightWhenSplit) {
    for (const bool split : {false, true}) {
        const int limit = split ? 8 : 16;
        for (const int lines_needing_own : {limit, limit + 1}) {
            SCOPED_TRACE(testing::Message() << "split " << split << ", " << lines_needing_own << " palettes");
            Packing t;
            for (int k = 0; k < lines_needing_own; ++k) t.set_line(k, disjoint_line(k));
            t.set_lines(lines_needing_own, 199, disjoint_line(0));
            const Outcome r = pack_line_palettes_640(t.palettes, t.first, split);
            if (lines_needing_own == limit) {
                EXPECT_TRUE(r.ok());
                EXPECT_EQ(t.palettes.count, limit);
                EXPECT_EQ(t.scb(limit - 1), limit - 1);
                EXPECT_EQ(t.scb(199), 0);
                continue;
            }
            EXPECT_EQ(r.result, ConversionResult::result_not_applicable);
            EXPECT_TRUE(r.give_up_reason.empty());  // the stage declines without a word
            // The next call starts afresh, here from the second field.
            Packing::set_lines(t.second, 0, 199, same_in_all_groups({7}));
            ASSERT_TRUE(pack_line_palettes_640(t.palettes, t.second, split).ok());
            EXPECT_EQ(t.palettes.count, 1);
            for (int y = 0; y < 200; ++y) ASSERT_EQ(t.scb(y), 0) << y;
            EXPECT_EQ(t.group(0, 1), (Colors{7}));
            EXPECT_EQ(t.group(1, 1), (Colors{}));
        }
    }
}

}  // namespace tavelin::test
