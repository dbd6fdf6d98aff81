// The readers on pictures written by other programs (tests/fixtures/real).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "read/load_picture.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

std::string fixture(const char* name) { return std::string(TAVELIN_SOURCE_DIR) + "/tests/fixtures/real/" + name; }

// How far a half-size picture is from the photo, each of its pixels against
// the mean of the photo's 2 x 2 block: the mean difference of a channel.
double mean_difference_from_half_photo(const RgbaPicture& half, const RgbaPicture& photo) {
    double total = 0;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int block = photo.at(2 * x, 2 * y)[c] + photo.at(2 * x + 1, 2 * y)[c] +
                                  photo.at(2 * x, 2 * y + 1)[c] + photo.at(2 * x + 1, 2 * y + 1)[c];
                total += std::abs(half.at(x, y)[c] - block / 4.0);
            }
    return total / (3.0 * half.width * half.height);
}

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
    const FittedPicture fitted =
        read_and_fit_picture(fixture("present.png"), {320, 200, FitMode::contain, {255, 255, 255}});
    ASSERT_TRUE(fitted.ok()) << fitted.error;
    const std::uint8_t* corner = fitted.picture.at(45, 2);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
}

// examples/photo.png at half its size, written by another program as a GIF of
// 256 dithered colours and as a progressive JPEG in Display P3 with its
// profile: read, each is the photo in sRGB again. The JPEG without its profile
// is read as sRGB, and is much further off: the profile is what brings it back.
TEST(RealPictures, GifAndProgressiveJpegInAnotherColourSpaceShowThePhoto) {
    const DecodedPicture photo = read_picture_file(std::string(TAVELIN_SOURCE_DIR) + "/examples/photo.png");
    ASSERT_TRUE(photo.ok()) << photo.error;
    for (const char* name : {"photo.gif", "photo-p3.jpg"}) {
        SCOPED_TRACE(name);
        const DecodedPicture d = read_picture_file(fixture(name));
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.picture.width, 300);
        ASSERT_EQ(d.picture.height, 200);
        EXPECT_LT(mean_difference_from_half_photo(d.picture, photo.picture), 2.5);
    }
    // The same JPEG with its profile's marker renamed (APP2 to APP3).
    std::ifstream in(fixture("photo-p3.jpg"), std::ios::binary);
    Bytes jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string icc_marker = "\xFF\xE2??ICC_PROFILE";
    int renamed = 0;
    for (std::size_t i = 0; i + icc_marker.size() < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xE2 &&
            std::equal(icc_marker.begin() + 4, icc_marker.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(i + 4))) {
            jpeg[i + 1] = 0xE3;
            ++renamed;
        }
    ASSERT_EQ(renamed, 1);
    TempDir dir;
    dir.write("plain.jpg", jpeg);
    const DecodedPicture plain = read_picture_file(dir.file("plain.jpg"));
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_GT(mean_difference_from_half_photo(plain.picture, photo.picture), 4.0);
}

}  // namespace tavelin::test
