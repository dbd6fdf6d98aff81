// The optimised conversions on pictures in memory: exact where the picture
// fits, dithered where it does not, well-formed files, the same bytes every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "convert/optimised/optimised_conversion.h"
#include "quality/picture_quality.h"
#include "shr/screen_decoder.h"
#include "tests/support/bmp_builder.h"

namespace tavelin::test {

namespace {

struct ModeCase {
    const char* name;
    OptimisedMode mode;
};
const ModeCase modes[] = {{"3200", OptimisedMode::mode3200},
                          {"shr", OptimisedMode::shr},
                          {"640", OptimisedMode::mode640}};
const Dither dithers[] = {Dither::fs, Dither::sierra, Dither::atkinson, Dither::ordered, Dither::none};

void set(RgbPicture& p, int x, int y, std::uint32_t rgb) {
    std::uint8_t* c = p.at(x, y);
    c[0] = static_cast<std::uint8_t>(rgb >> 16);
    c[1] = static_cast<std::uint8_t>(rgb >> 8);
    c[2] = static_cast<std::uint8_t>(rgb);
}

// Hardware colours only: four a line (so 640 mode fits too), ten sets of lines.
RgbPicture flat_art(int width) {
    RgbPicture p(width, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x) {
            const int band = y / 20, k = (x / 7 + y / 5) % 4;
            set(p, x, y,
                static_cast<std::uint32_t>(((band + k) % 16) * 17) << 16 |
                    static_cast<std::uint32_t>((k * 5) * 17) << 8 |
                    static_cast<std::uint32_t>(((15 - band) % 16) * 17));
        }
    return p;
}

// Smooth colours everywhere and no two lines alike: nothing fits, everything dithers.
RgbPicture photo_like() {
    RgbPicture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            set(p, x, y,
                static_cast<std::uint32_t>((x * 255 / 319) << 16 | (y * 255 / 199) << 8 | ((x + 2 * y) * 37 % 256)));
    return p;
}

std::uint32_t shown_rgb(Rgb12 c) {
    return static_cast<std::uint32_t>(((c >> 8) & 15) * 17) << 16 |
           static_cast<std::uint32_t>(((c >> 4) & 15) * 17) << 8 | static_cast<std::uint32_t>((c & 15) * 17);
}

std::uint32_t picture_rgb(const RgbPicture& p, int x, int y) {
    const std::uint8_t* c = p.at(x, y);
    return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
}

// Colour shown at (x, y) of a file at the width the mode draws.
std::uint32_t shown_at(const Bytes& file, int x, int y) {
    return shown_rgb(file.size() == 38400 ? mode3200_pixel(file, x, y) : screen_pixel(file, x, y));
}

}  // namespace

TEST(OptimisedConversion, HardwareColoursThatFitComeOutExactInEveryModeAndDither) {
    // A 640-wide picture fits 640 mode only: at 320 its pixel pairs mix.
    for (const auto& m : modes)
        for (const int width : {320, 640}) {
            if (width == 640 && m.mode != OptimisedMode::mode640) continue;
            const RgbPicture source = flat_art(width);
            for (const Dither d : {Dither::fs, Dither::ordered}) {
                SCOPED_TRACE(std::string(m.name) + " from width " + std::to_string(width));
                const auto files = convert_optimised(source, m.mode, d, false);
                ASSERT_EQ(files.size(), 1u);
                const int drawn = m.mode == OptimisedMode::mode640 ? 640 : 320;
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < drawn; ++x) {
                        const int sx = width == drawn ? x : x / 2;
                        ASSERT_EQ(shown_at(files[0].bytes, x, y), picture_rgb(source, sx, y)) << x << ", " << y;
                    }
            }
        }
}

// The hardware shows 16 pure greys; a dithered ramp must use nearly all of
// them, stay neutral and look close to the ramp once blurred.
TEST(OptimisedConversion, AGreyRampIsDitheredCloselyOverTheHardwaresGreys) {
    RgbPicture ramp(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const auto v = static_cast<std::uint32_t>(x * 255 / 319);
            set(ramp, x, y, v << 16 | v << 8 | v);
        }
    for (const auto& m : modes) {
        if (m.mode == OptimisedMode::mode640) continue;
        SCOPED_TRACE(m.name);
        const auto files = convert_optimised(ramp, m.mode, Dither::fs, false);
        const auto shown = decode_screen_file(files[0].bytes);
        ASSERT_TRUE(shown);
        const auto q = measure_quality(ramp, *shown);
        ASSERT_TRUE(q);
        EXPECT_LT(q->blurred_de2000, 0.8);
        std::set<std::uint32_t> greys;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const std::uint32_t c = shown_at(files[0].bytes, x, y);
                const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF),
                          b = static_cast<int>(c & 0xFF);
                ASSERT_LE(std::max({r, g, b}) - std::min({r, g, b}), 17) << x << ", " << y;
                greys.insert(c);
            }
        EXPECT_GE(greys.size(), 14u);
    }
}

TEST(OptimisedConversion, EveryModeAndDitherWritesAWellFormedFileItsSourceLooksLike) {
    const RgbPicture source = photo_like();
    for (const auto& m : modes)
        for (const Dither d : dithers) {
            SCOPED_TRACE(std::string(m.name) + " dither " + std::to_string(static_cast<int>(d)));
            const auto files = convert_optimised(source, m.mode, d, false);
            ASSERT_EQ(files.size(), 1u);
            const Bytes& file = files[0].bytes;
            const bool mode3200 = m.mode == OptimisedMode::mode3200;
            ASSERT_EQ(file.size(), mode3200 ? 38400u : 32768u);
            const std::size_t words_at = mode3200 ? 32000 : 32256, words_end = mode3200 ? 38400 : 32768;
            for (std::size_t at = words_at + 1; at < words_end; at += 2)
                ASSERT_LT(file[at], 16) << "colour word at " << at;
            if (!mode3200) {
                for (std::size_t y = 0; y < 200; ++y)
                    ASSERT_EQ(file[32000 + y] & 0x70, 0) << "control byte of line " << y;
                for (std::size_t y = 0; y < 200; ++y)
                    EXPECT_EQ((file[32000 + y] & 0x80) != 0, m.mode == OptimisedMode::mode640);
                for (std::size_t at = 32200; at < 32256; ++at) ASSERT_EQ(file[at], 0);
            }
            const auto shown = decode_screen_file(file);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->width, m.mode == OptimisedMode::mode640 ? 640 : 320);
            const auto q = measure_quality(source, *shown);
            ASSERT_TRUE(q);
            EXPECT_LT(q->blurred_de2000, 8.0);
            EXPECT_GT(q->luma_ssim, 0.5);
        }
}

TEST(OptimisedConversion, TheSamePictureGivesTheSameBytesEveryRun) {
    const RgbPicture source = photo_like();
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        const auto first = convert_optimised(source, m.mode, Dither::fs, false);
        const auto second = convert_optimised(source, m.mode, Dither::fs, false);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(first[0].bytes, second[0].bytes);
    }
}

TEST(OptimisedConversion, FourHundredLinesGiveTwoFieldsOrTwoHalves) {
    RgbPicture tall(320, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x) set(tall, x, y, y % 2 ? 0x0000FF : (y < 200 ? 0xFF0000 : 0x00FF00));
    struct Case {
        OptimisedMode mode;
        bool halves;
        FieldPart first, second;
        std::uint32_t first_top, second_top;
    } cases[] = {{OptimisedMode::mode3200, false, FieldPart::even_lines, FieldPart::odd_lines, 0xFF0000, 0x0000FF},
                 {OptimisedMode::mode3200, true, FieldPart::even_lines, FieldPart::odd_lines, 0xFF0000, 0x0000FF},
                 {OptimisedMode::shr, false, FieldPart::even_lines, FieldPart::odd_lines, 0xFF0000, 0x0000FF},
                 {OptimisedMode::shr, true, FieldPart::top_half, FieldPart::bottom_half, 0xFF0000, 0x00FF00}};
    for (const auto& c : cases) {
        const auto files = convert_optimised(tall, c.mode, Dither::fs, c.halves);
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0].part, c.first);
        EXPECT_EQ(files[1].part, c.second);
        EXPECT_EQ(shown_at(files[0].bytes, 5, 0), c.first_top);
        EXPECT_EQ(shown_at(files[1].bytes, 5, 0), c.second_top);
        EXPECT_EQ(shown_at(files[1].bytes, 5, 199), 0x0000FFu);
    }
}

}  // namespace tavelin::test
