// The reader of every BMP that is fitted: compressed, bit fields, top-down,
// the OS/2 header and sizes other than the screens'.
#include <gtest/gtest.h>

#include "core/byte_order.h"
#include "read/bmp_any_reader.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {


DecodedPicture decode(const Bytes& file) { return decode_any_bmp(file.data(), file.size()); }

// A file of a 40-byte (or longer) info header, then `extra` (masks, table), then pixels.
Bytes windows_bmp(int width, int height, int bits, std::uint32_t compression, const Bytes& extra, const Bytes& pixels,
                  std::uint32_t info_size = 40) {
    Bytes out(14 + info_size, 0);
    out[0] = 'B';
    out[1] = 'M';
    put_le32(&out[10], static_cast<std::uint32_t>(14 + info_size + extra.size()));
    put_le32(&out[14], info_size);
    put_le32(&out[18], static_cast<std::uint32_t>(width));
    put_le32(&out[22], static_cast<std::uint32_t>(height));
    put_le16(&out[26], 1);
    put_le16(&out[28], static_cast<std::uint16_t>(bits));
    put_le32(&out[30], compression);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    put_le32(&out[2], static_cast<std::uint32_t>(out.size()));
    return out;
}

Bytes le32s(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (const std::uint32_t v : values) {
        out.resize(out.size() + 4);
        put_le32(&out[out.size() - 4], v);
    }
    return out;
}

// Table of black, red, green, blue (4-byte entries).
const Bytes four_colour_table{0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

}  // namespace

TEST(BmpAnyReader, Rle8AndRle4WithMovesAndAbsoluteRuns) {
    // 4 x 2, bottom row first. RLE8 bottom: run of 3 red, absolute (green, blue,
    // padding), end of picture before the top row is complete.
    const Bytes rle8{3, 1, 0, 0, /*row end*/ 0, 3, 2, 3, 1, 0, /*3 absolute + pad*/ 0, 1};
    const DecodedPicture a = decode(windows_bmp(4, 2, 8, 1, four_colour_table, rle8));
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(pixel(a.picture, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(a.picture, 2, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(a.picture, 3, 1)[3], 0);  // never set: transparent
    EXPECT_EQ(pixel(a.picture, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(a.picture, 2, 0), (Rgba{255, 0, 0, 255}));

    // RLE4: a run of 4 alternating red and green, a move of (0, 1), then blue, black and
    // a red that falls off the row stored as they are.
    const Bytes rle4{4, 0x12, 0, 2, 0, 1, 0, 3, 0x30, 0x10, 0, 1};
    const DecodedPicture b = decode(windows_bmp(6, 2, 4, 2, four_colour_table, rle4));
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(pixel(b.picture, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(b.picture, 1, 1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(b.picture, 5, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(b.picture, 4, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(b.picture, 0, 0)[3], 0);
}

TEST(BmpAnyReader, BitFieldsOfSixteenAndThirtyTwoBits) {
    // 16 bits, 5-6-5 masks: pure green is 0x07E0; 32 bits with an alpha mask.
    const Bytes p16{0xE0, 0x07, 0x1F, 0x00};
    const DecodedPicture a = decode(windows_bmp(2, 1, 16, 3, le32s({0xF800, 0x07E0, 0x001F}), p16));
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(pixel(a.picture, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(a.picture, 1, 0), (Rgba{0, 0, 255, 255}));

    // Default 16-bit masks are 5-5-5: 0x7C00 is red; half of 31 scales to 132.
    const DecodedPicture b = decode(windows_bmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x10, 0x42}));
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(pixel(b.picture, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(b.picture, 1, 0), (Rgba{132, 132, 132, 255}));

    const Bytes p32{0x30, 0x20, 0x10, 0x80};
    const DecodedPicture c =
        decode(windows_bmp(1, 1, 32, 6, le32s({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}), p32));
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(pixel(c.picture, 0, 0), (Rgba{0x10, 0x20, 0x30, 0x80}));

    // A 32-bit picture whose alpha is 0 everywhere is opaque.
    const DecodedPicture d =
        decode(windows_bmp(1, 1, 32, 6, le32s({0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {1, 2, 3, 0}));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(pixel(d.picture, 0, 0), (Rgba{3, 2, 1, 255}));
}

TEST(BmpAnyReader, TopDownRowsOs2HeaderAndAnySize) {
    BmpImage img(3, 2, 24);
    img.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0x040506, 0x070809};
    for (const bool top_down : {false, true}) {
        SCOPED_TRACE(top_down);
        img.top_down = top_down;
        const DecodedPicture d = decode(img.encode());
        ASSERT_TRUE(d.ok()) << d.error;
        EXPECT_EQ(pixel(d.picture, 0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixel(d.picture, 2, 1), (Rgba{7, 8, 9, 255}));
    }
    // OS/2: 12-byte header, 3-byte table entries; 1 bit a pixel, 9 pixels wide.
    Bytes os2{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0,   0,   0,   12,         0,          0, 0,
              9,   0,   1, 0, 1, 0, 1, 0, 0, 0, 0,  255, 255, 255, 0b10100000, 0b10000000, 0, 0};
    const DecodedPicture o = decode(os2);
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_EQ(o.picture.width, 9);
    EXPECT_EQ(pixel(o.picture, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(o.picture, 1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(o.picture, 8, 0), (Rgba{255, 255, 255, 255}));
}

TEST(BmpAnyReader, DamagedUnsupportedAndOversizedFiles) {
    BmpImage img(5, 5, 8);
    img.palette = {0xFF0000};
    const Bytes good = img.encode();
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    Bytes huge = good;
    put_le32(&huge[18], 100000);
    put_le32(&huge[22], 100000);
    Bytes deep = good;
    put_le16(&deep[28], 64);
    Bytes jpeg_inside = good;
    put_le32(&jpeg_inside[30], 4);
    const std::vector<Case> cases = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 30), "damaged or truncated BMP ("},
        {"cut in the pixels", Bytes(good.begin(), good.end() - 5), "damaged or truncated BMP ("},
        {"RLE without its end", windows_bmp(4, 2, 8, 1, four_colour_table, {3, 1}), "damaged or truncated BMP ("},
        {"100000 x 100000", huge, "it declares 100000 x 100000 pixels"},
        {"64 bits", deep, "a kind of BMP that is not read (64 bits a pixel)"},
        {"JPEG inside", jpeg_inside, "a kind of BMP that is not read (compression 4 with 8 bits a pixel)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture d = decode(c.file);
        ASSERT_FALSE(d.ok());
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    }
}

}  // namespace tavelin::test
