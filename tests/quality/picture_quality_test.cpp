// The quality figures: zero for a picture against itself, a 640-wide output
// seen at 320 width by pixel pairs, and a shift that the blur partly hides.
#include <gtest/gtest.h>

#include "quality/picture_quality.h"

namespace tavelin {

namespace {

RgbPicture stripes(int width, int period) {
    RgbPicture p(width, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* c = p.at(x, y);
            c[0] = (x / period) % 2 ? 255 : 0;
            c[1] = static_cast<std::uint8_t>(y);
            c[2] = 90;
        }
    return p;
}

}  // namespace

TEST(PictureQuality, APictureAgainstItselfAndAgainstItsDoubledSelfIsPerfect) {
    const RgbPicture source = stripes(320, 3);
    RgbPicture wide(640, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            for (int k = 0; k < 3; ++k) wide.at(x, y)[k] = source.at(x / 2, y)[k];
    const RgbPicture& doubled = wide;
    for (const RgbPicture* output : {&source, &doubled}) {
        const auto q = measure_quality(source, *output);
        ASSERT_TRUE(q);
        EXPECT_DOUBLE_EQ(q->blurred_de2000, 0);
        EXPECT_DOUBLE_EQ(q->plain_de2000, 0);
        EXPECT_NEAR(q->luma_ssim, 1, 1e-12);
    }
    EXPECT_FALSE(measure_quality(source, RgbPicture(320, 400)));
}

TEST(PictureQuality, FineAlternationIsSeenAsItsMeanAfterTheBlur) {
    // One-pixel black and white columns against their linear-light mean grey:
    // every pixel is far off, yet blurred the two pictures nearly agree.
    const RgbPicture columns = stripes(320, 1);
    RgbPicture grey = columns;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) grey.at(x, y)[0] = 188;  // sRGB level of half the light
    const auto q = measure_quality(columns, grey);
    ASSERT_TRUE(q);
    EXPECT_GT(q->plain_de2000, 20);
    EXPECT_LT(q->blurred_de2000, 1.0);
    EXPECT_LT(q->luma_ssim, 0.5);
}

}  // namespace tavelin
