// Rows that repeat the row before, and the screen lines packed from them.
#include "convert/common/repeated_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelin::test {

TEST(RepeatedRow, RepeatsOnlyTheSameBytesOfTheSameLength) {
    RepeatedRow last;
    std::vector<std::uint8_t> row(640, 7);
    EXPECT_FALSE(last.repeats(row.data(), 320));  // nothing before the first row
    EXPECT_TRUE(last.repeats(row.data(), 320));
    EXPECT_FALSE(last.repeats(row.data(), 640));  // same bytes, longer row
    row[639] = 8;                                 // the last byte differs
    EXPECT_FALSE(last.repeats(row.data(), 640));
    EXPECT_TRUE(last.repeats(row.data(), 640));
    last.forget();
    EXPECT_FALSE(last.repeats(row.data(), 640));
    std::vector<std::uint8_t> long_row(row_buffer_bytes + 1, 0);
    EXPECT_FALSE(last.repeats(long_row.data(), long_row.size()));
    EXPECT_FALSE(last.repeats(long_row.data(), long_row.size()));
}

TEST(PackedLines, ARepeatedRowThroughAnotherPaletteIsPackedAgain) {
    PackedLines packed;
    Plane plane(screen_pixel_bytes, 0);
    std::vector<std::uint8_t> row(320, 1);
    std::vector<std::uint8_t> line(screen_line_bytes, 0xA5);

    EXPECT_FALSE(packed.repeats(row.data(), row.size(), 3));
    packed.put(line.data(), plane, 199);
    EXPECT_TRUE(packed.repeats(row.data(), row.size(), 3));
    packed.put(row.data(), plane, 198);  // ignored: the line packed before is written
    EXPECT_FALSE(packed.repeats(row.data(), row.size(), 4));
    std::vector<std::uint8_t> other(screen_line_bytes, 0x5A);
    packed.put(other.data(), plane, 197);

    for (std::size_t x = 0; x < screen_line_bytes; ++x) {
        ASSERT_EQ(plane[199 * screen_line_bytes + x], 0xA5) << x;
        ASSERT_EQ(plane[198 * screen_line_bytes + x], 0xA5) << x;
        ASSERT_EQ(plane[197 * screen_line_bytes + x], 0x5A) << x;
        ASSERT_EQ(plane[196 * screen_line_bytes + x], 0) << x;
    }
}

}  // namespace tavelin::test
