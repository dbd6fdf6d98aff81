// The small pieces around the readers: format detection, the EXIF tag,
// linear light, laying over the background and the 24-bit BMP encoder.
#include <gtest/gtest.h>

#include <cmath>

#include "color/linear_light.h"
#include "core/bmp_header.h"
#include "read/alpha_composite.h"
#include "read/bmp24_encoder.h"
#include "read/bmp_any_reader.h"
#include "read/exif_orientation.h"
#include "read/format_detection.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

// The cases pin how much of a signature is needed: all eight bytes for PNG, both version digits
// for GIF, two bytes for BMP. Empty input is unknown and not an error.
TEST(PictureFormat, ToldByTheFirstBytes) {
    struct Case {
        Bytes bytes;
        PictureFormat format;
    };
    const std::vector<Case> cases = {
        {{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, PictureFormat::png},
        {{0x89, 'P', 'N', 'G', 13, 10, 26}, PictureFormat::unknown},
        {{0xFF, 0xD8, 0xFF, 0xE0}, PictureFormat::jpeg},
        {{'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::gif},
        {{'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::gif},
        {{'G', 'I', 'F', '8', '8', 'a'}, PictureFormat::unknown},
        {{'B', 'M'}, PictureFormat::bmp},
        {{}, PictureFormat::unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(detect_picture_format(c.bytes), c.format);
}

// Orientation 1 is the upright picture, so a broken or foreign block gives the same answer as one
// that asks for no turning, and the picture can still be shown.
TEST(ExifOrientation, TagReadInBothByteOrdersAndIgnoredWhenBroken) {
    EXPECT_EQ(exif_orientation(exif_block(6)), 6);
    EXPECT_EQ(exif_orientation(exif_block(8, true)), 8);
    EXPECT_EQ(exif_orientation(exif_block(9)), 1);  // out of range
    Bytes cut = exif_block(6);
    cut.resize(30);  // the orientation entry is gone
    EXPECT_EQ(exif_orientation(cut), 1);
    Bytes far = exif_block(6);
    // The offset of the first directory starts at byte 10, after the 6 bytes of the Exif mark and
    // the 4 of byte order and TIFF number.
    far[10] = 0xF0;  // first directory far past the end
    EXPECT_EQ(exif_orientation(far), 1);
    Bytes not_exif = exif_block(6);
    not_exif[0] = 'X';
    EXPECT_EQ(exif_orientation(not_exif), 1);
}

TEST(LinearLight, EverySampleComesBackAndMidLightIs188) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int s = 0; s < 256; ++s) EXPECT_EQ(linear_to_srgb(srgb_to_linear(static_cast<std::uint8_t>(s))), s);
    EXPECT_NEAR(srgb_to_linear(128), 0.2158, 0.0005);
    EXPECT_EQ(linear_to_srgb(0.5f), 188);
    // Light outside 0 to 1 is clamped to the nearest end and does not wrap round in the 8-bit
    // result.
    EXPECT_EQ(linear_to_srgb(-1.0f), 0);
    EXPECT_EQ(linear_to_srgb(2.0f), 255);
}

TEST(LinearLight, BackToSrgbIsTheNearestSampleOfTheCurve) {
    // Away from the half-way points, where a float's last bit decides.
    const auto curve = [](double l) {
        return 255 * (l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055);
    };
    // The steps are fine enough to visit every level: at its steepest the curve climbs 12.92 * 255
    // levels over the whole range, so one step of 1 / 200000 moves it by less than 0.02 of a
    // level.
    for (int i = 0; i <= 200000; ++i) {
        const float light = static_cast<float>(i) / 200000.0f;
        const double exact = curve(light);
        // The fraction of the exact value minus 0.5 is its distance from a half-way point;
        // 12.50005, for instance, is skipped and 12.51 is checked.
        if (std::fabs(exact - std::floor(exact) - 0.5) < 1e-4) continue;
        ASSERT_EQ(linear_to_srgb(light), std::lround(exact)) << light;
    }
}

TEST(AlphaComposite, TransparentPixelsShowTheBackgroundAsBrowsersMixThem) {
    // White of alpha 80 over black shows 80, as browsers and viewers show it.
    RgbaPicture p(4, 1);
    const std::uint8_t pixels[] = {10, 20, 30, 255, 255, 255, 255, 128, 99, 99, 99, 0, 255, 255, 255, 80};
    std::copy(std::begin(pixels), std::end(pixels), p.rgba.begin());
    // The mix is done on the sRGB samples themselves: white of alpha 128 over black gives 255 *
    // 128 / 255 = 128, where mixing in linear light would give 188. The third pixel has alpha 0,
    // so its 99s must leave no trace.
    const RgbPicture flat = lay_over_background(p, {0, 0, 0});
    EXPECT_EQ(flat.rgb, (std::vector<std::uint8_t>{10, 20, 30, 128, 128, 128, 0, 0, 0, 80, 80, 80}));
    const RgbPicture on_green = lay_over_background(p, {0, 255, 0});
    // Samples 6 and 7 are the red and green of the third pixel, the fully transparent one.
    EXPECT_EQ(on_green.rgb[6], 0);
    EXPECT_EQ(on_green.rgb[7], 255);
}

TEST(Bmp24Encoder, HeaderFieldsAndPaddedRowsReadBack) {
    RgbPicture picture(3, 2);
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = static_cast<std::uint8_t>(i + 1);
    const std::vector<std::uint8_t> bmp = encode_bmp24(picture);
    // A row of 3 pixels is 9 bytes, padded to 12 because BMP rows end on a multiple of 4. The 54
    // bytes in front are the 14-byte file header and the 40-byte info header.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    const BmpHeader h = parse_bmp_header(bmp.data());
    EXPECT_TRUE(h.is_plain_bmp_of_depth(24));
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.file_size, bmp.size());
    EXPECT_EQ(h.pixel_offset, 54u);
    // The image size counts the padding: 2 rows of 12 bytes, not the 18 bytes of samples.
    EXPECT_EQ(h.image_size, 24u);
    // Bottom row first, blue first: the last pixel of the top row is bytes 7, 8, 9.
    EXPECT_EQ(bmp[54 + 12 + 6], 9);
    // Skipping 54 + 12 bytes passes the headers and the bottom row. The pixel at x = 2 then starts
    // at byte 6, with its blue there and its red two bytes on.
    EXPECT_EQ(bmp[54 + 12 + 8], 7);
    const DecodedPicture back = decode_any_bmp(bmp.data(), bmp.size());
    ASSERT_TRUE(back.ok()) << back.error;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(back.picture.at(x, y)[c], picture.at(x, y)[c]);
}

}  // namespace tavelin::test
