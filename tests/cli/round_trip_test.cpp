// Round trips: each kind of file the converter writes, read back by the
// decoders, shows what the conversion meant. The exact routes give back the
// source picture with every channel cut to 4 bits; the others agree with the
// 24-bit preview the converter wrote of the same colours, or with the grey the
// stage computes.
#include <gtest/gtest.h>

#include <cstdio>

#include "convert/grey/grey_rows.h"
#include "core/file_names.h"
#include "shr/shr_picture_file.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

const FileNames names = build_file_names("pic");

std::uint8_t cut(std::uint32_t channel) { return static_cast<std::uint8_t>((channel >> 4) * 17); }

// The source as the display can show it: each channel cut to its top 4 bits.
RgbPicture cut_to_4_bits(const BmpImage& img) {
    RgbPicture picture(img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t rgb = img.bits <= 8 ? img.palette.at(img.at(x, y)) : img.at(x, y);
            std::uint8_t* out = picture.at(x, y);
            out[0] = cut(rgb >> 16 & 0xFF);
            out[1] = cut(rgb >> 8 & 0xFF);
            out[2] = cut(rgb & 0xFF);
        }
    return picture;
}

// Empty when equal; else where the pictures first differ.
std::string difference(const RgbPicture& expected, const RgbPicture& actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + " x " + std::to_string(expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            const std::uint8_t* a = actual.at(x, y);
            if (e[0] != a[0] || e[1] != a[1] || e[2] != a[2]) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d, %d: expected #%02x%02x%02x, shown #%02x%02x%02x", x, y,
                              e[0], e[1], e[2], a[0], a[1], a[2]);
                return text;
            }
        }
    return {};
}

RgbPicture shown(const TempDir& dir, const std::string& name) { return shown_file(dir.file(name)); }

RgbPicture shown_pair(const TempDir& dir, const std::string& first, const std::string& second) {
    const auto groups = group_file_names({first, second});
    EXPECT_EQ(groups.size(), 1u);
    std::vector<RgbPicture> files{shown(dir, first), shown(dir, second)};
    if (groups.at(0).first != 0) std::swap(files[0], files[1]);
    Decoded<RgbPicture> file = join_pictures(groups.at(0).join, std::move(files), first);
    EXPECT_TRUE(file.ok()) << file.error;
    return file.picture;
}

// The left pixel of each horizontal pair: a 640-wide picture as 320.
RgbPicture left_pixels(const RgbPicture& picture) {
    RgbPicture half(picture.width / 2, picture.height);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) std::copy_n(picture.at(2 * x, y), 3, half.at(x, y));
    return half;
}

// A picture of indexed colours: colour (x * per_line / width + y / band) % colours.
BmpImage indexed(int width, int height, int bits, const std::vector<std::uint32_t>& palette, int per_line, int band) {
    BmpImage img(width, height, bits);
    img.palette = palette;
    const int colours = static_cast<int>(palette.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) = static_cast<std::uint32_t>((x * per_line / width + y / band) % colours);
    return img;
}

std::vector<std::uint32_t> spread_palette(int count) {
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(static_cast<std::uint32_t>((i * 0x2B5E13u + 0x0F0701u) & 0xFFFFFFu));
    return palette;
}

ProgramRun convert(const TempDir& dir, const BmpImage& img, const std::vector<std::string>& options = {}) {
    dir.write(names.input_path, img.encode());
    std::vector<std::string> arguments = {names.input_path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ProgramRun run = run_in(dir, arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    return run;
}

}  // namespace

TEST(RoundTrip, ExactRoutesGiveBackTheSourceCutToFourBits) {
    const std::vector<std::uint32_t> black_white = {0x000000, 0xFFFFFF};
    const struct {
        const char* route;
        BmpImage image;
    } cases[] = {
        {"mono 320", indexed(320, 200, 1, black_white, 7, 3)},
        {"mono 640", indexed(640, 200, 1, black_white, 9, 2)},
        {"16 colours", indexed(320, 200, 4, spread_palette(16), 16, 5)},
        {"256 colours, one palette", indexed(320, 200, 8, spread_palette(16), 16, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        TempDir dir;
        convert(dir, c.image);
        EXPECT_EQ(difference(cut_to_4_bits(c.image), shown(dir, names.shr_path)), "");
    }
}

TEST(RoundTrip, FieldsAndHalvesOfFourHundredLinesMakeTheSourceAgain) {
    const std::vector<std::uint32_t> black_white = {0x000000, 0xFFFFFF};
    const BmpImage mono = indexed(640, 400, 1, black_white, 11, 3);
    {
        TempDir dir;
        convert(dir, mono);
        EXPECT_EQ(difference(cut_to_4_bits(mono), shown_pair(dir, names.shr_path, names.vox_path)), "");
    }
    {
        TempDir dir;
        convert(dir, mono, {"S"});
        EXPECT_EQ(difference(cut_to_4_bits(mono), shown_pair(dir, names.top_half_path, names.bottom_half_path)), "");
    }
    const BmpImage sixteen = indexed(320, 400, 4, spread_palette(16), 16, 9);
    {
        TempDir dir;
        convert(dir, sixteen, {"S"});
        EXPECT_EQ(difference(cut_to_4_bits(sixteen), shown_pair(dir, names.top_half_path, names.bottom_half_path)), "");
    }
}

TEST(RoundTrip, BlendedMonoShowsGreyWhereTheTwoLinesDiffer) {
    TempDir dir;
    const BmpImage mono = indexed(320, 400, 1, {0x000000, 0xFFFFFF}, 5, 1);
    convert(dir, mono);
    const RgbPicture blended = shown(dir, names.sh2_path);
    ASSERT_EQ(blended.height, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint32_t a = mono.at(x, 2 * y), b = mono.at(x, 2 * y + 1);
            const std::uint8_t* p = blended.at(x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << ", " << y;
            if (a == b) ASSERT_EQ(p[0], a ? 255 : 0) << x << ", " << y;
            else ASSERT_TRUE(p[0] > 0 && p[0] < 255) << x << ", " << y;
        }
}

TEST(RoundTrip, MultipaletteScreensShowEveryLineExactlyWhenItsColoursFit) {
    // Sixteen bands of lines, each with fifteen colours of its own: sixteen
    // palettes hold them all.
    std::vector<std::uint32_t> palette = spread_palette(240);
    BmpImage img(320, 200, 8);
    img.palette = palette;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = static_cast<std::uint32_t>((y * 16 / 200) * 15 + (x / 7 + y) % 15);
    TempDir dir;
    convert(dir, img);
    EXPECT_EQ(difference(cut_to_4_bits(img), shown(dir, names.shr_path)), "");

    // 640 mode: four colours, shown at full width.
    const BmpImage wide = indexed(640, 200, 8, spread_palette(4), 4, 1);
    TempDir wide_dir;
    convert(wide_dir, wide);
    EXPECT_EQ(difference(cut_to_4_bits(wide), shown(wide_dir, names.shr_path)), "");

    // Too many colours for 640 mode: 320-mode fields of the left pixel of each pair.
    const BmpImage tall = indexed(640, 400, 8, spread_palette(64), 4, 1);
    TempDir tall_dir;
    convert(tall_dir, tall);
    EXPECT_EQ(difference(left_pixels(cut_to_4_bits(tall)), shown_pair(tall_dir, names.shr_path, names.vox_path)), "");
}

TEST(RoundTrip, TheTemporaryPictureHoldsTheSourceAsItStands) {
    BmpImage img(320, 200, 24);
    const auto palette = spread_palette(12);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = palette[static_cast<std::size_t>((x / 9 + y / 4) % 12)];
    TempDir dir;
    convert(dir, img, {"256"});
    const RgbPicture temp = shown(dir, names.temp_256_path);
    ASSERT_EQ(temp.width, 320);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t* p = temp.at(x, y);
            ASSERT_EQ((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2], img.at(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(difference(cut_to_4_bits(img), shown(dir, names.shr_path)), "");
}

TEST(RoundTrip, ThreeThousandColourFilesShowWhatTheirPreviewShows) {
    BmpImage img(320, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = static_cast<std::uint32_t>(x * 0x0301 + y * 0x050000 + (x ^ y));
    TempDir dir;
    convert(dir, img);
    EXPECT_EQ(difference(shown(dir, names.dib_path), shown(dir, names.sh3_path)), "");

    BmpImage tall(640, 400, 24);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) tall.at(x, y) = static_cast<std::uint32_t>(x * 0x0203 + y * 0x030100);
    TempDir tall_dir;
    convert(tall_dir, tall, {"3200"});
    const RgbPicture preview = shown(tall_dir, names.dib_path);
    // The files keep the left pixel of each pair; the preview shows it twice.
    const RgbPicture fields = shown_pair(tall_dir, names.sh3_path, names.vo3_path);
    EXPECT_EQ(difference(left_pixels(preview), fields), "");
}

TEST(RoundTrip, GreyScreensShowTheGreyOfEachSourcePixel) {
    BmpImage img(320, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = static_cast<std::uint32_t>(x * 0x000301 + y * 0x010100);
    TempDir dir;
    convert(dir, img, {"G"});
    const RgbPicture grey = shown(dir, names.shr_path);
    const Bytes source = img.encode();
    ColorTable no_table{};
    for (int y = 0; y < 200; ++y) {
        // Stored rows are bottom first, blue, green, red.
        const std::uint8_t* row = source.data() + 54 + static_cast<std::size_t>(199 - y) * 960;
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t level = grey_of_pixel(row, 960, no_table, x) >> 4;
            const std::uint8_t* p = grey.at(x, y);
            ASSERT_TRUE(p[0] == level * 17 && p[1] == level * 17 && p[2] == level * 17)
                << x << ", " << y << ": level " << int(level) << ", shown " << int(p[0]) << " " << int(p[1]) << " "
                << int(p[2]);
        }
    }
}

TEST(RoundTrip, GreyDitherFieldsShowWhatTheirPreviewShows) {
    BmpImage img(640, 400, 24);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = static_cast<std::uint32_t>(x / 3 * 0x010101 + y % 7);
    TempDir dir;
    convert(dir, img, {"G4"});
    const RgbPicture preview = shown(dir, names.dib_path);
    EXPECT_EQ(difference(preview, shown_pair(dir, names.voc_path, names.vox_path)), "");
}

}  // namespace tavelin::test
