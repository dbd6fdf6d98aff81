// The 256-colour stage: the census of indices, the one-palette screens and the
// hand-over to the multipalette stages.
#include "convert/palette320/color256_stage.h"

#include "tests/convert/palette320/multipalette_test_fixture.h"
#include "tests/support/file_fault_plan.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

std::string single_palette_created(const StageRun& t, int width, int height) {
    std::string s = "SHR Mode320 Color SinglePalette " + t.run.names.shr_path + " created.\n";
    if (width == 640) s += "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
    if (height == 400) s += "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";
    return s;
}

StageAnswer run_stage(StageRun& t, const BmpImage& img) {
    t.write_input(img);
    return t.call(convert_256_color);
}

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

}  // namespace

TEST(Color256Stage, SixteenIndicesGetOnePaletteSeventeenDoNot) {
    struct Case {
        const char* what;
        int indices;
        bool seventeenth_repeats_first;  // index 26 shows the colour of index 10
        bool single;
    };
    const Case cases[] = {{"16 indices", 16, false, true},
                          {"17 indices", 17, false, false},
                          {"17 indices, two of one colour", 17, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun t;
        BmpImage img = indexed_picture(320, 200);
        if (c.seventeenth_repeats_first) img.palette[26] = img.palette[10] | 0x030303;  // same top bits
        for (int y = 0; y < 200; ++y) fill_line(img, y, {10 + y % c.indices, 10 + (y + 5) % c.indices});
        ASSERT_EQ(run_stage(t, img), converted);
        const Bytes shr = t.read(plain_names.shr_path);
        EXPECT_TRUE(t.only({plain_names.shr_path}));
        if (c.single) {
            EXPECT_EQ(t.output(), single_palette_created(t, 320, 200));
            expect_screen_shows(shr, img, 0, 1);
            for (int p = 0; p < 16; ++p)
                for (int s = 0; s < 16; ++s) ASSERT_EQ(palette_color(shr, p, s), index_rgb12(10 + s));
            continue;
        }
        EXPECT_EQ(t.output(), "Multipalette mode320 in progress...\nSHR Mode320 Color MultiPalette " +
                                  t.run.names.shr_path + " created.\n");
        const auto shown = [&](int i) { return index_rgb12(c.seventeenth_repeats_first && i == 26 ? 10 : i); };
        for (int y = 0; y < 200; ++y) ASSERT_NO_FATAL_FAILURE(expect_line_shows(shr, y, img, y, shown));
        if (c.seventeenth_repeats_first) {
            // 16 colours after all: one palette serves every line.
            for (int y = 0; y < 200; ++y) ASSERT_EQ(control_byte(shr, y), 0) << y;
            std::set<Rgb12> held, want;
            for (int s = 0; s < 16; ++s) {
                held.insert(palette_color(shr, 0, s));
                want.insert(index_rgb12(10 + s));
            }
            EXPECT_EQ(held, want);
            for (int p = 1; p < 16; ++p)
                for (int s = 0; s < 16; ++s) ASSERT_EQ(palette_color(shr, p, s), 0);
        }
    }
}

TEST(Color256Stage, PaletteHoldsTheUsedIndicesInAscendingOrder) {
    StageRun t;
    BmpImage img(320, 200, 8);
    img.palette.assign(256, 0x777777);
    img.palette[7] = 0x1A2B3C;
    img.palette[200] = 0xF0E0D0;
    for (int y = 0; y < 200; ++y) fill_line(img, y, y % 2 ? std::vector<int>{200, 7} : std::vector<int>{7});
    ASSERT_EQ(run_stage(t, img), converted);
    EXPECT_EQ(t.output(), single_palette_created(t, 320, 200));
    const Bytes shr = t.read(plain_names.shr_path);
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(palette_color(shr, p, 0), 0x123);
        EXPECT_EQ(palette_color(shr, p, 1), 0xFED);
        for (int s = 2; s < 16; ++s) ASSERT_EQ(palette_color(shr, p, s), 0);
    }
    for (int y = 0; y < 256; ++y) ASSERT_EQ(control_byte(shr, y), 0);
    EXPECT_EQ(screen_slot(shr, 0, 0), 0);
    EXPECT_EQ(screen_slot(shr, 0, 1), 1);
    EXPECT_EQ(screen_slot(shr, 1, 1), 0);
    EXPECT_EQ(screen_slot(shr, 319, 1), 0);
}

TEST(Color256Stage, OnlyTheLeftPixelOfEachPairCountsWhenHalving) {
    StageRun t;
    BmpImage img = indexed_picture(640, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            img.at(x, y) =
                x % 2 ? static_cast<std::uint32_t>(99 + x % 40) : static_cast<std::uint32_t>(y % 3 ? 200 : 7);
    ASSERT_EQ(run_stage(t, img), converted);
    EXPECT_EQ(t.output(), single_palette_created(t, 640, 200));
    const Bytes shr = t.read(plain_names.shr_path);
    expect_screen_shows(shr, img, 0, 1);
    EXPECT_EQ(palette_color(shr, 0, 0), index_rgb12(7));
    EXPECT_EQ(palette_color(shr, 0, 1), index_rgb12(200));
    EXPECT_EQ(palette_color(shr, 0, 2), 0);
}

TEST(Color256Stage, FieldsGetPalettesOfTheirOwn) {
    for (int width : {320, 640}) {
        SCOPED_TRACE(width);
        StageRun t;
        const BmpImage img = lined_picture(width, 400, [](int line) {
            return line % 2 ? std::vector<int>{8, 7} : std::vector<int>{202, 200, 201};
        });
        ASSERT_EQ(run_stage(t, img), converted);
        EXPECT_EQ(t.output(), single_palette_created(t, width, 400));
        EXPECT_TRUE(t.only({plain_names.shr_path, plain_names.vox_path}));
        const Bytes shr = t.read(plain_names.shr_path);
        const Bytes vox = t.read(plain_names.vox_path);
        expect_screen_shows(shr, img, 0, 2);
        expect_screen_shows(vox, img, 1, 2);
        EXPECT_EQ(palette_color(vox, 0, 0), index_rgb12(7));
        EXPECT_EQ(palette_color(vox, 0, 1), index_rgb12(8));
        EXPECT_EQ(palette_color(vox, 0, 2), 0);
        EXPECT_EQ(palette_color(shr, 0, 0), index_rgb12(200));
        EXPECT_EQ(palette_color(shr, 0, 2), index_rgb12(202));
        EXPECT_EQ(palette_color(shr, 0, 3), 0);
    }
}

TEST(Color256Stage, SeventeenIndicesInEitherFieldHandTheWholePictureOver) {
    for (const bool odd_lines_many : {false, true}) {
        SCOPED_TRACE(odd_lines_many ? "odd lines use 17" : "even lines use 17");
        StageRun t;
        BmpImage img = indexed_picture(320, 400);
        for (int line = 0; line < 400; ++line) {
            const bool many = (line % 2 == 1) == odd_lines_many;
            fill_line(img, line, many ? index_run(30 + (line / 2) % 17, 1) : index_run(100 + (line / 2) % 16, 1));
        }
        ASSERT_EQ(run_stage(t, img), converted);
        EXPECT_TRUE(starts_with(t.output(), "Multipalette mode320 in progress...\nSHR Mode320 Color MultiPalette "));
        expect_screen_shows(t.read(plain_names.shr_path), img, 0, 2);
        expect_screen_shows(t.read(plain_names.vox_path), img, 1, 2);
    }
}

// Runs of one index and rows equal to the row before are passed over
// quickly, when counting and when packing: every pixel must still show its
// colour, in either field.
TEST(Color256Stage, RunsAndRepeatedRowsShowAsDrawn) {
    for (const int width : {320, 640}) {
        for (const int height : {200, 400}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            StageRun t;
            // Sixteen indices a field, in runs and rows of their own.
            const BmpImage img = lined_picture(width, height, [height](int line) {
                const int pattern = repeating_pattern(line, height);
                return index_runs(16 * (line % (height / 200)), 16, pattern);
            });
            ASSERT_EQ(run_stage(t, img), converted);
            const int step = height / 200;
            expect_screen_shows(t.read(plain_names.shr_path), img, 0, step);
            if (height == 400) expect_screen_shows(t.read(plain_names.vox_path), img, 1, step);
        }
    }
}

TEST(Color256Stage, HalfScreensLeaveTwoHundredLinesAlone) {
    StageRun t;
    t.run.settings.half_screens = true;
    BmpImage img = indexed_picture(320, 200);
    for (int y = 0; y < 200; ++y) fill_line(img, y, {y % 5});
    ASSERT_EQ(run_stage(t, img), converted);
    EXPECT_TRUE(t.run.settings.half_screens);  // the stage changes no setting
    EXPECT_EQ(t.output(), single_palette_created(t, 320, 200));
}

TEST(Color256Stage, DeclinedAndUnreadablePicturesLeaveNothing) {
    BmpImage good = indexed_picture(320, 400);
    for (int y = 0; y < 400; ++y) fill_line(good, y, {y % 4});
    Bytes truncated = good.encode();
    truncated.resize(truncated.size() - 1);
    Bytes short_table = good.encode();
    short_table.resize(300);
    struct Case {
        const char* what;
        Bytes file;
        StageAnswer want;
    };
    BmpImage top_down = indexed_picture(640, 400);
    top_down.top_down = true;
    BmpImage rle = indexed_picture(320, 200);
    rle.compression = 1;
    const Case cases[] = {
        {"4 bits", BmpImage(320, 200, 4).encode(), StageAnswer::not_mine()},
        {"24 bits", BmpImage(320, 200, 24).encode(), StageAnswer::not_mine()},
        {"compressed", rle.encode(), StageAnswer::not_mine()},
        {"640 x 480", BmpImage(640, 480, 8).encode(), ended(R::result_bad_size)},
        {"top-down", top_down.encode(), ended(R::result_bad_size)},
        {"last row short", truncated, ended(R::result_input_error)},
        {"colour table short", short_table, ended(R::result_input_error)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun t;
        t.write_input(c.file);
        EXPECT_EQ(t.call(convert_256_color), c.want);
        EXPECT_EQ(t.output(), "");
        EXPECT_TRUE(t.only({}));
    }
    StageRun missing;
    EXPECT_EQ(missing.call(convert_256_color), ended(R::result_input_error));
}

TEST(Color256Stage, OutputFailuresLeaveNoFileAndNoMessage) {
    BmpImage img = indexed_picture(320, 400);
    for (int y = 0; y < 400; ++y) fill_line(img, y, {y % 4, 9});
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        for (const std::string FileNames::*file : {&FileNames::vox_path, &FileNames::shr_path}) {
            StageRun t;
            SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(kind) << " " << leaf(t.run.names.*file));
            t.write_input(img);
            arm_file_fault(kind, t.run.names.*file);
            EXPECT_EQ(t.call(convert_256_color), ended(R::result_output_error));
            EXPECT_EQ(t.output(), "");
            EXPECT_TRUE(t.only({}));
        }
    }
}

TEST(Color256Cascade, PicturesThatGiveUpGoOnOrStopBySize) {
    const std::string gave_up = "Multipalette mode320 in progress...\nToo many colors per line.\n";
    {
        // 320 x 200: the 3200-colour and greyscale stages take over.
        TempDir dir;
        BmpImage img = indexed_picture(320, 200);
        for (int y = 0; y < 200; ++y) fill_line(img, y, index_run(y % 50, 17));
        dir.write(plain_names.input_path, img.encode());
        const ProgramRun r = run_in(dir, {plain_names.input_path});
        EXPECT_TRUE(starts_with(r.output, gave_up + "Brooks and GreyScale SHR Output will be created.\n")) << r.output;
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(dir.exists(plain_names.sh3_path));
        EXPECT_TRUE(dir.exists(plain_names.shr_path));
    }
    {
        // 320 x 400: the cascade stops.
        TempDir dir;
        BmpImage img = indexed_picture(320, 400);
        for (int y = 0; y < 400; ++y) fill_line(img, y, index_run(y % 50, 17));
        dir.write(plain_names.input_path, img.encode());
        const ProgramRun r = run_in(dir, {plain_names.input_path});
        const std::string tail = gave_up + "No Brooks and GreyScale SHR Output for this size.\n" +
                                 "No Brooks/GreyScale for 256 Color or 24 bit 320 x 400 or 640 x 200!\n";
        EXPECT_TRUE(r.output.size() >= tail.size() && r.output.substr(r.output.size() - tail.size()) == tail)
            << r.output;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.files(), std::set<std::string>{plain_names.input_path});
    }
}

}  // namespace tavelin::test
