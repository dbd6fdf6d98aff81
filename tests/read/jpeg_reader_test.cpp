// The JPEG reader against pictures written by libjpeg: colour, grey, both
// kinds of CMYK, progressive scans, the EXIF orientation, a colour profile,
// damage and declared sizes over the limit; decoding shrunk as far as the
// resampler allows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "read/alpha_composite.h"
#include "read/byte_source.h"
#include "read/fit_picture.h"
#include "read/jpeg_reader.h"
#include "read/load_picture.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {

using Rgb = std::array<int, 3>;

// A picture of 8 x 8 blocks, one colour each, so that compression keeps the
// colours: blocks[by][bx] for a picture of bx_count x by_count blocks.
JpegLayout block_picture(const std::vector<std::vector<std::vector<std::uint8_t>>>& blocks, int components) {
    // Samples are appended unchecked, so each block must list as many values as there are
    // components and each row of blocks must be as long as the first. Pixel (3, 9) takes its
    // colour from blocks[1][0].
    JpegLayout layout;
    layout.components = components;
    layout.height = static_cast<int>(blocks.size()) * 8;
    layout.width = static_cast<int>(blocks[0].size()) * 8;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            for (const std::uint8_t s : blocks[static_cast<std::size_t>(y / 8)][static_cast<std::size_t>(x / 8)])
                layout.samples.push_back(s);
    return layout;
}

DecodedPicture decode(const Bytes& file) { return decode_jpeg(file.data(), file.size()); }

// The tolerance covers the rounding of lossy compression; alpha is exact because these pictures
// have no transparency.
void expect_colour(const RgbaPicture& p, int x, int y, Rgb expected, int tolerance = 3) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p.at(x, y)[c], expected[static_cast<std::size_t>(c)], tolerance) << "channel " << c;
    EXPECT_EQ(p.at(x, y)[3], 255);
}

}  // namespace

TEST(JpegReader, ColourGreyAndProgressivePictures) {
    // Two blocks side by side make 16 x 8 pixels. The checks at x = 3 and x = 12 stay clear of the
    // edge at x = 8, where a misplaced block would show first.
    JpegLayout colour = block_picture({{{200, 30, 40}, {10, 220, 90}}}, 3);
    JpegLayout grey = block_picture({{{60}, {190}}}, 1);
    JpegLayout progressive = colour;
    progressive.progressive = true;
    // The grey file stores one component, and its level must come back in all three channels.
    for (const auto& [what, layout, left, right] :
         {std::tuple{"baseline", colour, Rgb{200, 30, 40}, Rgb{10, 220, 90}},
          std::tuple{"progressive", progressive, Rgb{200, 30, 40}, Rgb{10, 220, 90}},
          std::tuple{"grey", grey, Rgb{60, 60, 60}, Rgb{190, 190, 190}}}) {
        SCOPED_TRACE(what);
        const DecodedPicture d = decode(write_jpeg(layout));
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.picture.width, 16);
        ASSERT_EQ(d.picture.height, 8);
        expect_colour(d.picture, 3, 3, left);
        expect_colour(d.picture, 12, 4, right);
    }
}

TEST(JpegReader, CmykPlainAndAdobeInverted) {
    // Full cyan, then half black: (0, 255, 255) and (128, 128, 128) on screen.
    JpegLayout plain = block_picture({{{255, 0, 0, 0}, {0, 0, 0, 127}}}, 4);
    plain.adobe_marker = false;
    // The same inks counted the other way round: 255 is full ink in the plain file and no ink
    // here. Black of 127 there is 255 - 127 = 128 here, and both must show as grey 128.
    JpegLayout adobe = block_picture({{{0, 255, 255, 255}, {255, 255, 255, 128}}}, 4);
    for (const auto& [what, layout] : {std::pair{"plain inks", plain}, std::pair{"Adobe inverted inks", adobe}}) {
        SCOPED_TRACE(what);
        const DecodedPicture d = decode(write_jpeg(layout));
        ASSERT_TRUE(d.ok()) << d.error;
        expect_colour(d.picture, 4, 4, {0, 255, 255});
        expect_colour(d.picture, 12, 4, {128, 128, 128});
    }
}

TEST(JpegReader, ExifOrientationTurnsThePicture) {
    // Stored 3 x 2 blocks: A B C over D E F.
    const std::vector<std::vector<std::uint8_t>> a{{255, 0, 0}}, b{{0, 255, 0}}, c{{0, 0, 255}}, d{{255, 255, 0}},
        e{{0, 255, 255}}, f{{255, 255, 255}};
    // Each letter above is a row holding a single block, hence block[0] before the channel.
    const auto colour = [](const std::vector<std::vector<std::uint8_t>>& block) {
        return Rgb{block[0][0], block[0][1], block[0][2]};
    };
    JpegLayout layout = block_picture({{a[0], b[0], c[0]}, {d[0], e[0], f[0]}}, 3);
    struct Case {
        int orientation;
        int width, height;  // shown, in blocks
        Rgb top_left, top_right;
    };
    // The two top corners are enough to tell all eight orientations apart, since no pair repeats.
    // For 6, a clockwise quarter turn brings D to the top left and A to the top right.
    // Orientations 5 to 8 swap the sides, 3 x 2 blocks becoming 2 x 3.
    const std::vector<Case> cases = {
        {1, 3, 2, colour(a), colour(c)}, {2, 3, 2, colour(c), colour(a)}, {3, 3, 2, colour(f), colour(d)},
        {4, 3, 2, colour(d), colour(f)}, {5, 2, 3, colour(a), colour(d)}, {6, 2, 3, colour(d), colour(a)},
        {7, 2, 3, colour(f), colour(c)}, {8, 2, 3, colour(c), colour(f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.orientation);
        layout.orientation = k.orientation;
        const DecodedPicture shown = decode(write_jpeg(layout));
        ASSERT_TRUE(shown.ok()) << shown.error;
        ASSERT_EQ(shown.picture.width, k.width * 8);
        ASSERT_EQ(shown.picture.height, k.height * 8);
        // Four pixels in from each corner is the middle of a block, away from edges that
        // compression may blur.
        expect_colour(shown.picture, 4, 4, k.top_left);
        expect_colour(shown.picture, shown.picture.width - 4, 4, k.top_right);
    }
}

TEST(JpegReader, EmbeddedProfileGivesSrgb) {
    JpegLayout layout = block_picture({{{128, 128, 128}}}, 3);
    // In linear light 128 / 255 is about half the light, which sRGB encodes as 188. A reader that
    // ignored the profile would return 128, far outside the tolerance.
    layout.icc_profile = linear_rgb_profile();
    const DecodedPicture d = decode(write_jpeg(layout));
    ASSERT_TRUE(d.ok()) << d.error;
    expect_colour(d.picture, 4, 4, {188, 188, 188});
}

TEST(JpegReader, DamagedFilesAreRefusedWithTheReason) {
    JpegLayout layout = block_picture({{{10, 20, 30}, {40, 50, 60}}, {{70, 80, 90}, {1, 2, 3}}}, 3);
    const Bytes good = write_jpeg(layout);
    Bytes scrambled = good;
    // The last two bytes, the end marker, are spared, so this file is whole in length and only its
    // contents are broken.
    for (std::size_t i = scrambled.size() / 2; i < scrambled.size() - 2; i += 7) scrambled[i] = 0xFF;
    // Cut after 3 bytes, cut in half, without its two-byte end marker, and scrambled. The third
    // still has its picture data, yet it must be refused like the others.
    for (const Bytes& file :
         {Bytes(good.begin(), good.begin() + 3), Bytes(good.begin(), good.begin() + good.size() / 2),
          Bytes(good.begin(), good.end() - 2), scrambled}) {
        const DecodedPicture d = decode(file);
        ASSERT_FALSE(d.ok());
        EXPECT_EQ(d.error.rfind("damaged or truncated JPEG (", 0), 0u) << d.error;
    }
}

TEST(JpegReader, DeclaredSizeOverTheLimitIsRefused) {
    Bytes bomb = write_jpeg(block_picture({{{1, 2, 3}}}, 3));
    // The search starts after the two-byte start marker and looks for 0xFFC0, the baseline frame
    // header. The assertion below it keeps the edits at offsets 5 to 8 inside the file.
    std::size_t sof = 2;
    while (sof + 1 < bomb.size() && !(bomb[sof] == 0xFF && bomb[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, bomb.size());
    // Start of frame: marker, length (2), precision, height (2), width (2).
    bomb[sof + 5] = bomb[sof + 7] = 0xEA;  // 60000 = 0xEA60, under the format's own limit
    bomb[sof + 6] = bomb[sof + 8] = 0x60;
    // The data still holds a single 8 x 8 block, so the declared size is the only thing that can
    // bring this message.
    const DecodedPicture d = decode(bomb);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error.find("it declares 60000 x 60000 pixels"), std::string::npos) << d.error;
}

namespace {

const FitSettings shrink_screens[] = {{320, 200, FitMode::contain, {0, 0, 255}},
                                      {320, 200, FitMode::cover, {255, 255, 255}},
                                      {640, 400, FitMode::stretch, {0, 0, 0}}};

// Records what a reader hands on.
struct Recorder final : PictureRows {
    // The answer given to every question about scale, whatever the picture's size or orientation;
    // a test sets it before reading.
    double least = 1;
    RowsLayout layout;
    int rows = 0;
    [[nodiscard]] double least_scale(int, int, int) const override { return least; }
    void begin(const RowsLayout& l) override { layout = l; }
    // Each row must come as one full run of the width announced, so begin has to be called before
    // the first take.
    void take(int, int, int, const std::uint8_t*, int count) override {
        EXPECT_EQ(count, layout.width);
        ++rows;
    }
};

}  // namespace

TEST(JpegReader, DecodesAtTheSmallestEighthTheReceiverAllows) {
    JpegLayout layout;
    layout.width = 800;
    layout.height = 600;
    // One flat level will do, because this test looks at sizes and counts of rows and never at
    // colours.
    layout.samples.assign(800 * 600 * 3, 90);
    layout.orientation = 6;
    const Bytes file = write_jpeg(layout);
    // The scale is rounded up to whole eighths: 0.25 is exactly 2, 0.26 is 2.08 and so needs 3,
    // 0.01 still needs 1, and 1.0 is all 8. Three eighths of 800 x 600 gives 300 x 225.
    for (const auto& [least, eighths] :
         {std::pair{0.25, 2}, std::pair{0.26, 3}, std::pair{0.01, 1}, std::pair{1.0, 8}}) {
        SCOPED_TRACE(least);
        Recorder r;
        r.least = least;
        BytesInMemory bytes(file.data(), file.size());
        ASSERT_EQ(read_jpeg(bytes, r), "");
        EXPECT_EQ(r.layout.width, 800 * eighths / 8);
        EXPECT_EQ(r.layout.height, 600 * eighths / 8);
        // The declared size stays that of the file however far decoding shrinks it, and
        // orientation 6 is passed on for the receiver to apply, so width and height are not
        // swapped here.
        EXPECT_EQ(r.layout.declared_width, 800);
        EXPECT_DOUBLE_EQ(r.layout.scale, eighths / 8.0);
        EXPECT_EQ(r.layout.orientation, 6);
        EXPECT_EQ(r.rows, r.layout.height);
    }
}

TEST(JpegReader, ShrunkInDecodingFitsAsTheWholePhoto) {
    // Flat blocks of colour with hard edges, turned and cut: a shrunk decode
    // placed or scaled wrongly would move the edges.
    JpegLayout layout;
    layout.width = 1600;
    layout.height = 1000;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            // A checkerboard of 200 x 125 cells drives red, an off-centre rectangle drives green,
            // and blue rises from left to right, so a picture turned or mirrored wrongly cannot
            // match by symmetry.
            const bool a = (x / 200 + y / 125) % 2 == 0, b = x < 1000 && y > 300 && y < 700;
            for (const std::uint8_t v :
                 {static_cast<std::uint8_t>(a ? 230 : 40), static_cast<std::uint8_t>(b ? 200 : 90),
                  static_cast<std::uint8_t>(x * 255 / 1600)})
                layout.samples.push_back(v);
        }
    for (const int orientation : {1, 6}) {
        layout.orientation = orientation;
        const Bytes file = write_jpeg(layout);
        for (const FitSettings& s : shrink_screens) {
            SCOPED_TRACE(std::to_string(orientation) + " mode " + std::to_string(static_cast<int>(s.mode)));
            BytesInMemory bytes(file.data(), file.size());
            const FittedPicture shrunk = fit_picture_bytes(bytes, s);
            ASSERT_TRUE(shrunk.ok()) << shrunk.error;
            // The reference takes the long way: decode at full size and upright, lay over the
            // background, then fit with the same settings.
            const RgbPicture whole = fit_picture(lay_over_background(decode(file).picture, s.background), s);
            double total = 0;
            // The mean difference per sample is limited, not the largest, as a few samples at hard
            // edges may differ more. Both pictures have the size of the screen in s, so one index
            // serves both.
            for (std::size_t i = 0; i < whole.rgb.size(); ++i) total += std::abs(shrunk.picture.rgb[i] - whole.rgb[i]);
            EXPECT_LT(total / static_cast<double>(whole.rgb.size()), 1.5);
        }
    }
}

}  // namespace tavelin::test
