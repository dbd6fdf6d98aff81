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

namespace tavelin {

namespace {

RgbPicture flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            p.at(x, y)[0] = r;
            p.at(x, y)[1] = g;
            p.at(x, y)[2] = b;
        }
    return p;
}

void paint(RgbPicture& p, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    p.at(x, y)[0] = r;
    p.at(x, y)[1] = g;
    p.at(x, y)[2] = b;
}

FaultFigures faults_of(const RgbPicture& source, const RgbPicture& output) {
    const auto q = measure_quality(source, output);
    EXPECT_TRUE(q);
    return q ? q->faults : FaultFigures{};
}

}  // namespace

TEST(PictureFaults, LinesOrColumnsAlternatingInToneAreStreaksAnEvenShiftIsNot) {
    const RgbPicture source = flat(64, 40, 120, 120, 120);
    RgbPicture rows = source, columns = source, lighter = flat(64, 40, 130, 130, 130);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t row_level = y % 2 ? 110 : 130, column_level = x % 2 ? 110 : 130;
            paint(rows, x, y, row_level, row_level, row_level);
            paint(columns, x, y, column_level, column_level, column_level);
        }
    const FaultFigures r = faults_of(source, rows), c = faults_of(source, columns), l = faults_of(source, lighter);
    EXPECT_GT(r.row_streak, 5);  // about 8 L* between neighbouring lines
    EXPECT_LT(r.column_streak, 0.1);
    EXPECT_GT(c.column_streak, 5);
    EXPECT_LT(c.row_streak, 0.1);
    EXPECT_LT(l.row_streak, 0.01);
    EXPECT_LT(l.column_streak, 0.01);
}

TEST(PictureFaults, OffColourDotsAreCountedPerThousandFlatPixelsOnly) {
    // Left half a flat blue, right half noise: dots count only on the left.
    RgbPicture source = flat(40, 50, 60, 90, 200);
    for (int y = 0; y < 50; ++y)
        for (int x = 20; x < 40; ++x)
            paint(source, x, y, static_cast<std::uint8_t>(x * 37 % 256), 90, static_cast<std::uint8_t>(y * 53 % 256));
    RgbPicture output = source;
    paint(output, 5, 5, 120, 120, 0);      // olive in the sky
    paint(output, 10, 30, 90, 60, 20);     // brown
    paint(output, 12, 30, 62, 92, 202);    // within a just-noticeable step: no dot
    paint(output, 30, 30, 255, 255, 255);  // in the noise: not a flat area
    const FaultFigures f = faults_of(source, output);
    // The flat pixels: the left half up to two pixels from the noise (5 x 5 windows).
    const double flat_pixels = 18.0 * 50;
    EXPECT_NEAR(f.flat_dots_per_thousand, 2 * 1000 / flat_pixels, 1e-9);
    EXPECT_DOUBLE_EQ(faults_of(source, source).flat_dots_per_thousand, 0);
}

TEST(PictureFaults, AGlyphPixelMovedSidewaysIsAShapeError) {
    // A black bar on green; the output moves one pixel of it sideways.
    RgbPicture source = flat(32, 20, 96, 200, 112);
    for (int y = 5; y < 15; ++y) paint(source, 10, y, 0, 0, 0);
    RgbPicture moved = source;
    paint(moved, 10, 8, 96, 200, 112);
    paint(moved, 11, 8, 0, 0, 0);
    RgbPicture dithered = source;
    paint(dithered, 20, 3, 102, 204, 119);  // nearer its own colour: no error
    EXPECT_DOUBLE_EQ(*faults_of(source, moved).shape_errors, 2.0 / (32 * 20));
    EXPECT_DOUBLE_EQ(*faults_of(source, dithered).shape_errors, 0);
    // More than 64 colours: no shapes to keep.
    RgbPicture many = source;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 3; ++y) paint(many, x, y, static_cast<std::uint8_t>(x + 32 * y), 0, 9);
    EXPECT_FALSE(faults_of(many, many).shape_errors);
}

TEST(PictureFaults, AnAreaOfOneHardwareColourMustComeOutExactlyThatColour) {
    // Black bars (a hardware colour) either side of a grey that is not one.
    RgbPicture source = flat(40, 20, 0, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 30; ++x) paint(source, x, y, 100, 100, 100);
    RgbPicture striped = source;
    for (int y = 0; y < 20; y += 2) paint(striped, 3, y, 17, 0, 0);
    RgbPicture dithered = source;
    paint(dithered, 20, 10, 102, 102, 102);  // the grey is no hardware colour
    // The hardware-flat pixels: 8 columns of each bar, 20 lines.
    EXPECT_DOUBLE_EQ(*faults_of(source, striped).exact_flats, 10.0 / (2 * 8 * 20));
    EXPECT_DOUBLE_EQ(*faults_of(source, dithered).exact_flats, 0);
    EXPECT_FALSE(faults_of(flat(20, 20, 100, 100, 100), flat(20, 20, 100, 100, 100)).exact_flats);
}

}  // namespace tavelin
