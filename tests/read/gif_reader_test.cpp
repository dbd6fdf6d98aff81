// The GIF reader against pictures written by giflib.
#include <gtest/gtest.h>

#include "read/gif_reader.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {


DecodedPicture decode(const Bytes& file) { return decode_gif(file.data(), file.size()); }

// Expected pixels in the tests below come from the positions in this table: index 1 is red, 2
// green, 3 blue. Reordering it changes what each test must expect.
const std::vector<std::array<std::uint8_t, 3>> four_colours{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Row y holds index y % 4 everywhere, so the order of the rows shows.
GifFrame striped_frame(int width, int height) {
    GifFrame f = gif_frame(0, 0, width, height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) f.indices.push_back(static_cast<std::uint8_t>(y % 4));
    return f;
}

}  // namespace

TEST(GifReader, FirstFrameWithItsColoursAndTransparency) {
    const GifFrame first = gif_frame(0, 0, 2, 2, {1, 2, 3, 0}, 0);
    // All blue, so a reader that returned the last frame, or drew both, would fail on the red and
    // green pixels above and on the transparent one.
    const GifFrame second = gif_frame(0, 0, 2, 2, {3, 3, 3, 3});
    const DecodedPicture d = decode(write_gif(gif_layout(2, 2, four_colours, {first, second})));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(pixel(d.picture, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(d.picture, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(d.picture, 0, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(d.picture, 1, 1)[3], 0);  // the transparent index
}

TEST(GifReader, InterlacedRowsComeBackInPlace) {
    // 19 rows are stored as 0, 8, 16, then 4, 12, then 2, 6, 10, 14, 18, then the odd ones. Left
    // in that order, row 5 would show stored row 2, which is green instead of red.
    GifFrame plain = striped_frame(3, 19);
    GifFrame interlaced = plain;
    interlaced.interlaced = true;
    const DecodedPicture a = decode(write_gif(gif_layout(3, 19, four_colours, {plain})));
    const DecodedPicture b = decode(write_gif(gif_layout(3, 19, four_colours, {interlaced})));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(b.picture.rgba, a.picture.rgba);
    // Equality alone would also hold if both files were decoded wrongly in the same way, so one
    // row is checked against its known colour.
    EXPECT_EQ(pixel(b.picture, 0, 5), (Rgba{255, 0, 0, 255}));  // row 5: index 1
}

TEST(GifReader, ScreenOutsideTheFrameIsTransparent) {
    // One green pixel at column 2, row 1 of a 4 x 3 screen; the corners checked below lie before
    // and after it.
    const GifFrame frame = gif_frame(2, 1, 1, 1, {2});
    const DecodedPicture d = decode(write_gif(gif_layout(4, 3, four_colours, {frame})));
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.picture.width, 4);
    ASSERT_EQ(d.picture.height, 3);
    EXPECT_EQ(pixel(d.picture, 2, 1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(d.picture, 0, 0)[3], 0);
    EXPECT_EQ(pixel(d.picture, 3, 2)[3], 0);
}

TEST(GifReader, DamagedAndOversizedFilesAreRefused) {
    const Bytes good = write_gif(gif_layout(8, 8, four_colours, {striped_frame(8, 8)}));
    // The cuts fall inside the signature, right after the 13 bytes of signature and screen
    // descriptor, and 8 bytes before the end.
    for (const std::size_t keep : {std::size_t{4}, std::size_t{13}, good.size() - 8}) {
        const DecodedPicture d = decode(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep)));
        ASSERT_FALSE(d.ok());
        EXPECT_EQ(d.error.rfind("damaged or truncated GIF (", 0), 0u) << d.error;
    }
    Bytes huge = good;
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // the logical screen: 65535 x 65535
    const DecodedPicture d = decode(huge);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error.find("it declares 65535 x 65535 pixels"), std::string::npos) << d.error;
}

}  // namespace tavelin::test
