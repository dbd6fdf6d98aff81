// Halving 640-pixel rows in place.
#include <gtest/gtest.h>

#include <vector>

#include "shr/row_halving.h"

namespace tavelin::test {

// The 320 pixels kept fill only the first 160 bytes. What the call leaves in bytes 160 to 319 is
// not checked, so callers cannot count on it.
TEST(HalveNibbleRow, KeepsTheLeftPixelOfEachPair) {
    // Pixel x of the row is (x * 5 + x / 16) % 16, so neighbours always differ.
    auto pixel = [](int x) { return (x * 5 + x / 16) % 16; };
    std::vector<std::uint8_t> row(320 + 8, 0xAB);  // bytes past the row must stay
    // The even pixel must come first: it overwrites the whole byte and clears the 0xAB, and the
    // odd pixel is then OR-ed into the empty low half.
    for (int x = 0; x < 640; ++x)
        row[static_cast<std::size_t>(x / 2)] =
            static_cast<std::uint8_t>(x % 2 == 0 ? pixel(x) << 4 : (row[static_cast<std::size_t>(x / 2)] | pixel(x)));
    halve_nibble_row(row.data());
    for (int k = 0; k < 320; ++k) {
        const std::uint8_t byte = row[static_cast<std::size_t>(k / 2)];
        ASSERT_EQ(k % 2 == 0 ? byte >> 4 : byte & 0x0F, pixel(2 * k)) << "output pixel " << k;
    }
    for (std::size_t i = 320; i < row.size(); ++i) EXPECT_EQ(row[i], 0xAB);
}

TEST(HalveByteRow, KeepsEveryEvenByte) {
    std::vector<std::uint8_t> row(640 + 8, 0xCD);
    // The i / 256 term keeps the values from repeating every 256 bytes, so a read that is off by
    // 256 shows.
    for (int i = 0; i < 640; ++i) row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 3 + i / 256);
    halve_byte_row(row.data());
    for (int i = 0; i < 320; ++i)
        ASSERT_EQ(row[static_cast<std::size_t>(i)], static_cast<std::uint8_t>(2 * i * 3 + 2 * i / 256)) << i;
    for (std::size_t i = 640; i < row.size(); ++i) EXPECT_EQ(row[i], 0xCD);
}

}  // namespace tavelin::test
