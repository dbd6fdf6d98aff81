// The readers on pictures written by other programs (tests/fixtures/real).
#include <gtest/gtest.h>

#include "image/load_picture.h"

namespace tavelin::test {

namespace {

std::string fixture(const char* name) { return std::string(TAVELIN_SOURCE_DIR) + "/tests/fixtures/real/" + name; }

}  // namespace

TEST(RealPictures, PhotoJpegDecodesWhole) {
    const DecodedPicture d = read_picture_file(fixture("portrait.jpg"));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.picture.width, 512);
    EXPECT_EQ(d.picture.height, 600);
    // A photo: opaque everywhere, with a wide spread of levels.
    int darkest = 255, brightest = 0;
    for (std::size_t p = 0; p < d.picture.pixels(); ++p) {
        ASSERT_EQ(d.picture.rgba[p * 4 + 3], 255);
        darkest = std::min<int>(darkest, d.picture.rgba[p * 4 + 1]);
        brightest = std::max<int>(brightest, d.picture.rgba[p * 4 + 1]);
    }
    EXPECT_LT(darkest, 20);
    EXPECT_GT(brightest, 230);
}

TEST(RealPictures, DrawingPngKeepsItsTransparency) {
    const DecodedPicture d = read_picture_file(fixture("present.png"));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.picture.width, 128);
    EXPECT_EQ(d.picture.height, 128);
    EXPECT_EQ(d.picture.at(0, 0)[3], 0);
    EXPECT_EQ(d.picture.at(64, 64)[3], 255);
    // Fitted over white, the transparent corner shows white.
    const FittedPicture fitted = read_and_fit_picture(fixture("present.png"), {320, 200, FitMode::contain, {255, 255, 255}});
    ASSERT_TRUE(fitted.ok()) << fitted.error;
    const std::uint8_t* corner = fitted.picture.at(45, 2);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
}

}  // namespace tavelin::test
