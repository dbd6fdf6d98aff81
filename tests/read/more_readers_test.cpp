// The readers whose libraries a build may lack: WebP, TIFF, HEIF and AVIF read
// by content, upright, in sRGB, within the limits, and damaged files named as
// such; a build without one of the libraries names the format as not read.
#include <gtest/gtest.h>

#include <functional>

#include "core/messages.h"
#include "read/load_picture.h"
#include "read/optional_readers.h"
#include "tests/support/more_picture_writers.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {

// 12 x 8: the left half red, the right half blue, the top-left pixel white,
// so every turn of the picture shows where its corner went; the bottom row
// half transparent.
RgbaLayout corner_picture() {
    RgbaLayout layout;
    layout.width = 12;
    layout.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool corner = x < 2 && y < 2;
            const std::uint8_t alpha = y == 7 ? 128 : 255;
            if (corner) layout.rgba.insert(layout.rgba.end(), {255, 255, 255, alpha});
            else if (x < 6) layout.rgba.insert(layout.rgba.end(), {255, 0, 0, alpha});
            else layout.rgba.insert(layout.rgba.end(), {0, 0, 255, alpha});
        }
    return layout;
}

struct Writer {
    const char* format;
    std::function<Bytes(const RgbaLayout&)> write;
    bool exact;        // lossless: every pixel as written
    bool orientation;  // the format carries an orientation the reader applies
    bool alpha;
};

std::vector<Writer> writers() {
    std::vector<Writer> all;
#ifdef TAVELIN_WEBP_READER
    all.push_back({"WebP", write_webp, true, true, true});
#endif
#ifdef TAVELIN_TIFF_READER
    all.push_back({"TIFF", write_tiff, true, true, true});
#endif
#ifdef TAVELIN_HEIF_READER
    all.push_back({"HEIF", [](const RgbaLayout& l) { return write_heif(l, false); }, false, false, false});
    all.push_back({"AVIF", [](const RgbaLayout& l) { return write_heif(l, true); }, false, false, false});
#endif
    return all;
}

void expect_colour(const RgbaPicture& p, int x, int y, Rgba want, int tolerance) {
    const Rgba got = pixel(p, x, y);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], tolerance) << "pixel " << x << "," << y << " channel " << c;
}

}  // namespace

TEST(MoreReaders, EachFormatIsReadByContentUprightAndInSrgb) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.format);
        const Bytes file = w.write(corner_picture());
        if (file.empty()) {
            GTEST_LOG_(INFO) << "libheif has no encoder for " << w.format << " here; its reader is not tested";
            continue;
        }
        const int tolerance = w.exact ? 0 : 40;
        const DecodedPicture d = decode_picture(file.data(), file.size());
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.picture.width, 12);
        ASSERT_EQ(d.picture.height, 8);
        expect_colour(d.picture, 0, 0, {255, 255, 255, 255}, tolerance);
        expect_colour(d.picture, 4, 3, {255, 0, 0, 255}, tolerance);
        expect_colour(d.picture, 9, 3, {0, 0, 255, 255}, tolerance);
        if (w.alpha) {
            EXPECT_NEAR(pixel(d.picture, 9, 7)[3], 128, 1);
        }

        // Turned 90 degrees clockwise to be shown (6): 8 x 12, the white
        // corner at the top right.
        if (w.orientation) {
            RgbaLayout turned = corner_picture();
            turned.orientation = 6;
            const Bytes turned_file = w.write(turned);
            const DecodedPicture t = decode_picture(turned_file.data(), turned_file.size());
            ASSERT_TRUE(t.ok()) << t.error;
            ASSERT_EQ(t.picture.width, 8);
            ASSERT_EQ(t.picture.height, 12);
            expect_colour(t.picture, 7, 0, {255, 255, 255, 255}, tolerance);
            expect_colour(t.picture, 3, 10, {0, 0, 255, 255}, tolerance);
        }

        // An embedded profile of linear light: a level of 128 is sRGB 188.
        RgbaLayout grey;
        grey.width = grey.height = 8;
        grey.rgba.assign(8 * 8 * 4, 128);
        for (std::size_t a = 3; a < grey.rgba.size(); a += 4) grey.rgba[a] = 255;
        grey.icc_profile = linear_rgb_profile();
        const Bytes profiled = w.write(grey);
        const DecodedPicture g = decode_picture(profiled.data(), profiled.size());
        ASSERT_TRUE(g.ok()) << g.error;
        expect_colour(g.picture, 4, 4, {188, 188, 188, 255}, w.exact ? 1 : 12);
    }
}

TEST(MoreReaders, DamagedAndHugeFilesAreOneReason) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.format);
        const Bytes file = w.write(corner_picture());
        if (file.empty()) continue;
        // Cut in the middle of its picture data.
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 2 / 3));
        const DecodedPicture d = decode_picture(cut.data(), cut.size());
        EXPECT_FALSE(d.ok());
        EXPECT_TRUE(d.picture.rgba.empty());
        EXPECT_NE(d.error.find("damaged or truncated " + std::string(w.format)), std::string::npos) << d.error;
    }
#ifdef TAVELIN_TIFF_READER
    // A TIFF of a few hundred bytes that declares 100000 x 100000 pixels.
    RgbaLayout small = corner_picture();
    Bytes bomb = write_tiff(small);
    // Its first directory follows the pixels; width and length are its first two entries.
    const std::size_t directory = bomb[4] | bomb[5] << 8 | bomb[6] << 16 | static_cast<std::size_t>(bomb[7]) << 24;
    for (const std::size_t entry : {directory + 2, directory + 14}) {
        bomb[entry + 2] = 4;  // LONG
        for (int i = 0; i < 4; ++i)
            bomb[entry + 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(100000u >> (8 * i));
    }
    const DecodedPicture huge = decode_picture(bomb.data(), bomb.size());
    EXPECT_EQ(huge.error,
              "it declares 100000 x 100000 pixels, more than the limit of 16384 on a side and 64 Mi pixels in all");
#endif
}

// Whichever readers this build has, a format without one is named, not
// mistaken for damage.
TEST(MoreReaders, AFormatTheBuildDoesNotReadIsNamed) {
    const struct {
        PictureFormat format;
        Bytes start;
    } cases[] = {
        {PictureFormat::webp, {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'}},
        {PictureFormat::tiff, {'I', 'I', 42, 0, 8, 0, 0, 0}},
        {PictureFormat::heif, {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0}},
        {PictureFormat::avif, {0, 0, 0, 24, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f', 0, 0, 0, 0}},
        {PictureFormat::jpeg_xl, {0xFF, 0x0A, 0xFA, 0x7A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(picture_format_name(c.format)));
        EXPECT_EQ(detect_picture_format(c.start), c.format);
        if (optional_reader(c.format)) continue;
        const DecodedPicture d = decode_picture(c.start.data(), c.start.size());
        EXPECT_EQ(d.error, format_message(msg::reason_format_not_read, picture_format_name(c.format)));
    }
}

}  // namespace tavelin::test
