// The PNG reader against pictures written by libpng: every colour type and
// depth, transparency, interlacing, the gamma, sRGB and profile chunks, damage
// and declared sizes over the limit.
#include <gtest/gtest.h>

#include <zlib.h>

#include "core/byte_order.h"
#include "read/png_reader.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {


DecodedPicture decode(const Bytes& file) { return decode_png(file.data(), file.size()); }

}  // namespace

// The expected pixels cover row 0 alone, which is the whole picture in these cases, since each
// layout is one row high.
TEST(PngReader, EveryColourTypeAndDepthGivesEightBitRgba) {
    struct Case {
        const char* what;
        PngLayout layout;
        std::vector<Rgba> expected;  // the pixels of the first row
    };
    // Low depths stretch so that the top value becomes 255: a 2-bit 1 gives 1 * 85 = 85 and a
    // 4-bit 1 gives 1 * 17 = 17. The 16-bit samples are picked to tell rounding from dropping the
    // low byte: 0x00FF is 255 / 257 = 0.99 and must give 1, not 0, and 0xFE00 is 65024 / 257 =
    // 253.01 and must give 253, not its high byte 254.
    const std::vector<Case> cases = {
        {"grey 1 bit", png_layout(2, 1, 0, 1, {0, 1}), {{0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"grey 2 bits", png_layout(2, 1, 0, 2, {1, 2}), {{85, 85, 85, 255}, {170, 170, 170, 255}}},
        {"grey 4 bits", png_layout(2, 1, 0, 4, {1, 15}), {{17, 17, 17, 255}, {255, 255, 255, 255}}},
        {"grey 8 bits", png_layout(1, 1, 0, 8, {77}), {{77, 77, 77, 255}}},
        // 16-bit samples scale to 8 bits with rounding: v * 255 / 65535.
        {"grey 16 bits", png_layout(2, 1, 0, 16, {0x1234, 0x8080}), {{18, 18, 18, 255}, {128, 128, 128, 255}}},
        {"grey and alpha", png_layout(1, 1, 4, 8, {200, 50}), {{200, 200, 200, 50}}},
        {"grey and alpha 16", png_layout(1, 1, 4, 16, {0xFFFF, 0x7FFF}), {{255, 255, 255, 127}}},
        {"RGB 8", png_layout(1, 1, 2, 8, {10, 20, 30}), {{10, 20, 30, 255}}},
        {"RGB 16",
         png_layout(2, 1, 2, 16, {0xFFFF, 0x0000, 0x1234, 0x00FF, 0x0100, 0xFE00}),
         {{255, 0, 18, 255}, {1, 1, 253, 255}}},
        {"RGBA 8", png_layout(1, 1, 6, 8, {1, 2, 3, 4}), {{1, 2, 3, 4}}},
        {"RGBA 16", png_layout(1, 1, 6, 16, {0x8080, 0x4040, 0x2020, 0xFFFF}), {{128, 64, 32, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture d = decode(write_png(c.layout));
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.picture.width, c.layout.width);
        for (std::size_t x = 0; x < c.expected.size(); ++x)
            EXPECT_EQ(pixel(d.picture, static_cast<int>(x), 0), c.expected[x]);
    }
}

// Two pixels with a two-entry palette fit even 1-bit indexes. Below 8 bits both indexes share one
// byte, so a wrong bit order or shift would swap or lose a pixel.
TEST(PngReader, PaletteWithTransparencyAtEveryDepth) {
    for (const int depth : {1, 2, 4, 8}) {
        SCOPED_TRACE(depth);
        PngLayout layout = png_layout(2, 1, 3, depth, {0, 1});
        layout.palette = {{255, 0, 0}, {0, 255, 0}};
        layout.palette_alpha = {0, 128};
        const DecodedPicture d = decode(write_png(layout));
        ASSERT_TRUE(d.ok()) << d.error;
        // The fully transparent entry keeps its red: alpha is reported beside the colour and does
        // not clear it.
        EXPECT_EQ(pixel(d.picture, 0, 0), (Rgba{255, 0, 0, 0}));
        EXPECT_EQ(pixel(d.picture, 1, 0), (Rgba{0, 255, 0, 128}));
    }
}

// Neither 13 nor 11 is a multiple of 8, so the Adam7 passes end in incomplete 8 x 8 blocks, where
// a wrong pass width or height would show.
TEST(PngReader, InterlacedPictureMatchesThePlainOne) {
    PngLayout layout = png_layout(13, 11, 2, 8, {});
    // Pixel p starts with the sample 111 * p modulo 256. As 111 is odd, the first 256 pixels would
    // all differ, and there are only 143, so a pixel put in the wrong place cannot go unnoticed.
    for (int i = 0; i < 13 * 11 * 3; ++i) layout.samples.push_back(static_cast<std::uint16_t>((i * 37) & 0xFF));
    const DecodedPicture plain = decode(write_png(layout));
    layout.interlaced = true;
    const Bytes interlaced_file = write_png(layout);
    const DecodedPicture interlaced = decode(interlaced_file);
    ASSERT_TRUE(plain.ok() && interlaced.ok());
    // Without this check a writer that ignored the flag would leave two plain files to compare,
    // and the test would prove nothing. Byte 28 is the last IHDR field: 8 of signature, 4 of
    // length, 4 of type, then 12 bytes of other fields.
    EXPECT_EQ(interlaced_file[28], 1);  // the IHDR says Adam7
    EXPECT_EQ(interlaced.picture.rgba, plain.picture.rgba);
}

TEST(PngReader, GammaSrgbAndProfileChunksGiveSrgb) {
    struct Case {
        const char* what;
        double gamma;
        bool srgb;
        int color_type;
        Bytes profile;
        int expected;  // of a sample of 128
    };
    // A sample of 128 read as linear light is 128 / 255 = 0.502, which the sRGB curve turns into
    // 0.737, or 188 of 255. So 188 means that the chunk was applied and 128 that the sample was
    // taken as sRGB already. The case with both a gamma and a profile can tell which of them won,
    // because they ask for different results.
    const std::vector<Case> cases = {
        {"no chunk: sRGB", 0, false, 2, {}, 128},
        {"gamma 1/2.2: sRGB", 1 / 2.2, false, 2, {}, 128},
        {"gamma 1.0: linear light", 1.0, false, 2, {}, 188},
        {"sRGB chunk", 0, true, 2, {}, 128},
        {"linear RGB profile", 0, false, 2, linear_rgb_profile(), 188},
        {"profile overrides gamma", 1 / 2.2, false, 2, linear_rgb_profile(), 188},
        {"linear grey profile", 0, false, 0, linear_grey_profile(), 188},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngLayout layout = png_layout(1, 1, c.color_type, 8, {});
        // Colour type 2 stores three samples a pixel and type 0 only one.
        layout.samples.assign(c.color_type == 2 ? 3 : 1, 128);
        layout.gamma = c.gamma;
        layout.srgb_chunk = c.srgb;
        layout.icc_profile = c.profile;
        const DecodedPicture d = decode(write_png(layout));
        ASSERT_TRUE(d.ok()) << d.error;
        // A grey file is checked on all three channels too, as the decoded picture is RGBA
        // whatever the file held. One level either way is left for rounding in the colour
        // conversion.
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(d.picture.at(0, 0)[ch], c.expected, 1);
    }
}

TEST(PngReader, DamagedFilesAreRefusedWithTheReason) {
    PngLayout layout = png_layout(16, 16, 2, 8, {});
    layout.samples.assign(16 * 16 * 3, 99);
    const Bytes good = write_png(layout);
    Bytes bad_crc = good;
    // Bytes 29 to 32 hold the stored CRC, while the type and fields it covers are bytes 12 to 28.
    // The width, height and depth therefore still read as valid, and only the checksum comparison
    // can tell.
    bad_crc[29] ^= 0xFF;  // a byte of the IHDR: its CRC no longer matches
    Bytes bad_data = good;
    // IEND takes the last 12 bytes and the CRC of the chunk before it another 4, so the byte 20
    // from the end still belongs to that chunk's data.
    bad_data[bad_data.size() - 20] ^= 0x55;  // inside the compressed rows
    // The cuts leave the signature alone, then the signature and IHDR (33 bytes) with 7 bytes of
    // the next chunk, then a file that lacks IEND and the 18 bytes before it.
    for (const Bytes& file : {Bytes(good.begin(), good.begin() + 8), Bytes(good.begin(), good.begin() + 40),
                              Bytes(good.begin(), good.end() - 30), bad_crc, bad_data}) {
        const DecodedPicture d = decode(file);
        ASSERT_FALSE(d.ok());
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the prefix. The reason in brackets differs with the damage and
        // is left open.
        EXPECT_EQ(d.error.rfind("damaged or truncated PNG (", 0), 0u) << d.error;
    }
}

TEST(PngReader, SizeThatItsDataCannotFillIsRefusedBeforeReading) {
    // 4000 x 4000 grey pixels need at least 16 MB / 1032 of compressed data.
    Bytes file = write_png(png_layout(1, 1, 0, 8, {0}));
    // Both sizes are stored with the high byte first: 4000 is 0x00000FA0, so the bytes are 0, 0,
    // 15, 160.
    for (int i = 0; i < 4; ++i) file[16 + i] = file[20 + i] = static_cast<std::uint8_t>(4000u >> (24 - 8 * i));
    // The CRC covers 17 bytes, the 4 of the chunk type and the 13 of its fields. It has to be
    // worked out after the new size is in place, so that the header is valid and the refusal is
    // about the missing data.
    const auto crc = static_cast<std::uint32_t>(crc32(0, file.data() + 12, 17));
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    const DecodedPicture d = decode(file);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error, "damaged or truncated PNG (too little image data for its size)");
}

TEST(PngReader, DeclaredSizeOverTheLimitIsRefusedBeforeReading) {
    PngLayout layout = png_layout(1, 1, 0, 8, {0});
    Bytes bomb = write_png(layout);
    // IHDR: length at 8, "IHDR" at 12, width at 16, height at 20, CRC at 29.
    for (const auto& [w, h] : {std::pair{100000u, 100000u}, std::pair{16385u, 1u}, std::pair{9000u, 9000u}}) {
        // The sizes go wrong in different ways: 100000 x 100000 is a product that does not fit in
        // 32 bits, 16385 x 1 is a long side with few pixels, and 9000 x 9000 is 81 million pixels
        // with shorter sides.
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const auto be32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) bomb[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
        };
        be32(16, w);
        be32(20, h);
        // This comes last because the checksum covers the width and height just written. The same
        // buffer serves every round, as each round overwrites all three fields.
        be32(29, static_cast<std::uint32_t>(crc32(0, bomb.data() + 12, 17)));
        const DecodedPicture d = decode(bomb);
        ASSERT_FALSE(d.ok());
        EXPECT_NE(d.error.find("it declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels"),
                  std::string::npos)
            << d.error;
    }
}

}  // namespace tavelin::test
