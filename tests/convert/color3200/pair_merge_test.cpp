// Averaging two lines, or the two pixels of a pair, before conversion.
#include "convert/color3200/pair_merge.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelin::test {

TEST(PairMerge, PixelPairsTakeTheirAverageRoundedUp) {
    std::vector<std::uint8_t> row = {10, 20, 30, 11, 21, 31, 0, 255, 7, 1, 255, 7, 9, 9, 9};
    merge_pixel_pairs(row.data(), 12);
    const std::vector<std::uint8_t> want = {11, 21, 31, 11, 21, 31, 1, 255, 7, 1, 255, 7, 9, 9, 9};
    EXPECT_EQ(row, want);  // the bytes past the length stay
}

TEST(PairMerge, ScanlinePairsAverageEveryByte) {
    std::vector<std::uint8_t> row = {0, 255, 100, 3, 50};
    const std::vector<std::uint8_t> second = {1, 255, 0, 4, 60};
    merge_scanline_pair(row.data(), second.data(), 4);
    const std::vector<std::uint8_t> want = {1, 255, 50, 4, 50};
    EXPECT_EQ(row, want);
}

}  // namespace tavelin::test
