// The 24-bit picture rewritten as a temporary 256-colour BMP.
#include "convert/truecolor/true_color_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/truecolor/reduced_palette.h"
#include "file/binary_file.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/stage_run.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

using R = ConversionResult;

struct Reduction : StageRun {
    StagePicture handed_on;  // the temporary picture, for the stages that follow
    StageAnswer reduce() {
        const StageAnswer r = reduce_true_color(run, run.source, handed_on);
        disarm_file_faults();
        settle();
        return r;
    }
    // The temporary 256-colour file the reduction writes.
    Bytes temp() const { return read(run.names.temp_256_path); }
};

// Colour n of a family of distinct colours that differ in every channel pattern.
std::uint32_t distinct_color(int n) { return static_cast<std::uint32_t>(n) * 0x010307u & 0xFFFFFFu; }

// Table entry i of a temporary file as 0xRRGGBB, checking that its fourth byte is 0.
std::uint32_t table_entry(const Bytes& file, int i) {
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
    EXPECT_EQ(file[at + 3], 0) << "entry " << i;
    return static_cast<std::uint32_t>(file[at]) | (static_cast<std::uint32_t>(file[at + 1]) << 8) |
           (static_cast<std::uint32_t>(file[at + 2]) << 16);
}

// Pixel byte of picture line y (from the top), column x.
std::uint8_t temp_pixel(const Bytes& file, int width, int height, int x, int y) {
    return file[1078 + static_cast<std::size_t>(height - 1 - y) * width + x];
}

}  // namespace

TEST(FindOrAddColor, CollectsInOrderAndRefusesTheTwoHundredFiftySeventh) {
    ReducedPalette p;
    EXPECT_EQ(find_or_add_color(p, 10, 20, 30), 0);
    EXPECT_EQ(find_or_add_color(p, 10, 20, 31), 1);  // one step in one channel is a new colour
    EXPECT_EQ(find_or_add_color(p, 10, 20, 30), 0);
    EXPECT_EQ(p.color_count, 2);
    EXPECT_EQ(p.reduced_palette[4], 31);  // blue, green, red order
    EXPECT_EQ(p.reduced_palette[5], 20);
    EXPECT_EQ(p.reduced_palette[6], 10);
    for (int n = 2; n < 256; ++n) ASSERT_EQ(find_or_add_color(p, static_cast<std::uint8_t>(n), 0, 0), n);
    EXPECT_EQ(find_or_add_color(p, 255, 255, 255), reduced_palette_full);
    EXPECT_EQ(find_or_add_color(p, 10, 20, 31), 1);  // known colours are still found
    EXPECT_EQ(p.color_count, 256);
}

// Colours are found through slots that many colours share once the table
// fills; every one must still come back as its own index, and only as that.
TEST(FindOrAddColor, AFullTableOfScatteredColoursFindsEachAtItsIndex) {
    std::vector<std::uint32_t> colours;
    std::uint32_t x = 12345;
    while (colours.size() < 256) {
        x = x * 1103515245u + 12345u;
        const std::uint32_t c = (x >> 8) & 0xFFFFFF;
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    ReducedPalette p;
    auto ask = [&p](std::uint32_t c) {
        return find_or_add_color(p, static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c));
    };
    for (std::size_t i = 0; i < colours.size(); ++i) ASSERT_EQ(ask(colours[i]), static_cast<std::int16_t>(i));
    for (std::size_t i = colours.size(); i-- > 0;) {
        ASSERT_EQ(ask(colours[i]), static_cast<std::int16_t>(i));
        ASSERT_EQ(p.reduced_palette[4 * i], colours[i] & 0xFF);
        ASSERT_EQ(p.reduced_palette[4 * i + 2], colours[i] >> 16);
    }
    // Near neighbours of known colours are new, and the table has no room.
    for (std::uint32_t c : colours) ASSERT_EQ(ask(c ^ 1), reduced_palette_full);
    EXPECT_EQ(p.color_count, 256);
}

TEST(TrueColorReduction, OneColourPictureGivesTheWholeFile) {
    Reduction t;
    BmpImage img(320, 200, 24);
    for (auto& p : img.pixels) p = 0x123456;
    t.write_input(img);
    t.run.settings.half_screens = true;
    ASSERT_EQ(t.reduce(), converted);
    EXPECT_TRUE(t.run.settings.half_screens);  // the stage changes no setting
    EXPECT_EQ(t.output(), "");

    const Bytes f = t.temp();
    ASSERT_EQ(f.size(), 65078u);
    const Bytes header = {'B',  'M',  0x36, 0xFE, 0,   0, 0, 0, 0, 0, 0x36, 0x04, 0, 0, 40, 0, 0,    0,
                          0x40, 0x01, 0,    0,    200, 0, 0, 0, 1, 0, 8,    0,    0, 0, 0,  0, 0x00, 0xFA,
                          0,    0,    0,    0,    0,   0, 0, 0, 0, 0, 0,    0,    0, 0, 0,  0, 0,    0};
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 54), header);
    EXPECT_EQ(table_entry(f, 0), 0x123456u);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(table_entry(f, i), 0u) << i;
    for (std::size_t i = 1078; i < f.size(); ++i) ASSERT_EQ(f[i], 0) << i;
}

TEST(TrueColorReduction, IndicesFollowFirstAppearanceFromTheBottomRow) {
    Reduction t;
    BmpImage img(640, 400, 24);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = 0x000100;
    img.at(0, 399) = 0xAA0000;  // bottom-left pixel: first in the file
    img.at(5, 399) = 0xAA0001;  // differs from it by one in blue
    img.at(639, 0) = 0x00FF00;  // top-right: last
    t.write_input(img);
    ASSERT_EQ(t.reduce(), converted);
    const Bytes f = t.temp();
    ASSERT_EQ(f.size(), 640u * 400 + 1078);
    EXPECT_EQ(get_le32(&f[18]), 640u);
    EXPECT_EQ(get_le32(&f[22]), 400u);
    EXPECT_EQ(get_le32(&f[34]), 640u * 400);
    const std::vector<std::uint32_t> order = {0xAA0000, 0x000100, 0xAA0001, 0x00FF00};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table_entry(f, i), order[static_cast<std::size_t>(i)]);
    EXPECT_EQ(table_entry(f, 4), 0u);
    EXPECT_EQ(temp_pixel(f, 640, 400, 0, 399), 0);
    EXPECT_EQ(temp_pixel(f, 640, 400, 1, 399), 1);
    EXPECT_EQ(temp_pixel(f, 640, 400, 5, 399), 2);
    EXPECT_EQ(temp_pixel(f, 640, 400, 639, 0), 3);
    EXPECT_EQ(temp_pixel(f, 640, 400, 638, 0), 1);
}

// Runs of one colour are passed several pixels at a time: a single pixel that
// differs in one channel only is still told apart wherever it lies in a run,
// the first pixels of the row and the last ones included.
TEST(TrueColorReduction, APixelDifferingInOneChannelAnywhereInARunGetsItsOwnIndex) {
    for (const int width : {320, 640}) {
        for (const int x : {1, 2, 3, 4, 5, 8, 9, width - 5, width - 4, width - 3, width - 2, width - 1}) {
            for (const int shift : {0, 8, 16}) {
                SCOPED_TRACE(std::to_string(width) + " wide, pixel " + std::to_string(x) + ", channel bit " +
                             std::to_string(shift));
                Reduction t;
                BmpImage img(width, 200, 24);
                for (int y = 0; y < 200; ++y)
                    for (int c = 0; c < width; ++c) img.at(c, y) = 0x204060;
                img.at(x, 199) = 0x204060u ^ (1u << shift);
                t.write_input(img);
                ASSERT_EQ(t.reduce(), converted);
                const Bytes f = t.temp();
                EXPECT_EQ(table_entry(f, 1), 0x204060u ^ (1u << shift));
                EXPECT_EQ(table_entry(f, 2), 0u);
                for (int c = 0; c < width; ++c)
                    ASSERT_EQ(temp_pixel(f, width, 200, c, 199), c == x ? 1 : 0) << "column " << c;
            }
        }
    }
}

// A row equal to the row before takes its indices: every pixel of rows that
// repeat, and of the rows that end a repetition, still shows its colour.
TEST(TrueColorReduction, RepeatedRowsKeepTheirColours) {
    Reduction t;
    BmpImage img(320, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = distinct_color(1 + (x / (1 + y / 5 % 7) + y / 5) % 40);
    img.at(100, 57) = distinct_color(41);  // one pixel apart in a row of a repeating block
    t.write_input(img);
    ASSERT_EQ(t.reduce(), converted);
    const Bytes f = t.temp();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(table_entry(f, temp_pixel(f, 320, 200, x, y)), img.at(x, y)) << "line " << y << ", x " << x;
}

TEST(TrueColorReduction, ExactlyTwoHundredFiftySixColoursAreReducedButNotOneMore) {
    for (int colours : {256, 257}) {
        SCOPED_TRACE(colours);
        Reduction t;
        BmpImage img(320, 200, 24);
        // The bottom row carries the colours; every other pixel repeats colour 0.
        for (int x = 0; x < 320; ++x) img.at(x, 199) = distinct_color(x < colours ? x : 0);
        for (int y = 0; y < 199; ++y)
            for (int x = 0; x < 320; ++x) img.at(x, y) = distinct_color(0);
        t.write_input(img);
        if (colours == 256) {
            ASSERT_EQ(t.reduce(), converted);
            const Bytes f = t.temp();
            Bytes held(f.size());  // the next stage reads what was written
            ASSERT_NE(t.handed_on.bytes(), nullptr);
            ASSERT_TRUE(t.handed_on.bytes()->read_at(0, held.data(), held.size()));
            EXPECT_EQ(held, f);
            EXPECT_EQ(table_entry(f, 255), distinct_color(255));
            EXPECT_EQ(temp_pixel(f, 320, 200, 255, 199), 255);
        } else {
            EXPECT_EQ(t.reduce(), StageAnswer::not_mine());
            EXPECT_TRUE(t.only({}));
        }
    }
}

TEST(TrueColorReduction, EgaSnapRewritesTheTableButKeepsTheIndices) {
    Reduction t;
    t.run.settings.ega_snap = true;
    BmpImage img(320, 200, 24);
    for (auto& p : img.pixels) p = 0xFAFAFA;
    img.at(1, 199) = 0xFFFFFF;
    t.write_input(img);
    ASSERT_EQ(t.reduce(), converted);
    const Bytes f = t.temp();
    EXPECT_EQ(table_entry(f, 0), 0xFFFFFFu);
    EXPECT_EQ(table_entry(f, 1), 0xFFFFFFu);
    EXPECT_EQ(table_entry(f, 2), 0u);
    EXPECT_EQ(temp_pixel(f, 320, 200, 0, 199), 0);
    EXPECT_EQ(temp_pixel(f, 320, 200, 1, 199), 1);
}

TEST(TrueColorReduction, DeclinesOtherPictures) {
    struct Case {
        const char* what;
        BmpImage img;
    };
    std::vector<Case> cases = {{"800 x 600", BmpImage(800, 600, 24)}, {"compressed", BmpImage(320, 200, 24)},
                               {"8 bits", BmpImage(320, 200, 8)},     {"4 bits", BmpImage(640, 400, 4)},
                               {"top-down", BmpImage(320, 200, 24)},  {"320 x 240", BmpImage(320, 240, 24)}};
    cases[1].img.compression = 1;
    cases[4].img.top_down = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reduction t;
        t.write_input(c.img);
        EXPECT_EQ(t.reduce(), StageAnswer::not_mine());
        EXPECT_TRUE(t.only({}));
    }
}

TEST(TrueColorReduction, FailuresLeaveNoTemporaryFile) {
    {
        SCOPED_TRACE("missing input");
        Reduction t;
        EXPECT_EQ(t.reduce(), ended(R::result_input_error));
        EXPECT_TRUE(t.dir.files().empty());
    }
    {
        SCOPED_TRACE("last row cut short");
        Reduction t;
        Bytes bmp = BmpImage(320, 200, 24).encode();
        bmp.resize(bmp.size() - 1);
        t.write_input(bmp);
        EXPECT_EQ(t.reduce(), ended(R::result_input_error));
        EXPECT_TRUE(t.only({}));
    }
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Reduction t;
        t.write_input(BmpImage(320, 200, 24));
        arm_file_fault(kind, t.run.names.temp_256_path);
        EXPECT_EQ(t.reduce(), ended(R::result_output_error));
        EXPECT_TRUE(t.only({}));
    }
}

}  // namespace tavelin::test
