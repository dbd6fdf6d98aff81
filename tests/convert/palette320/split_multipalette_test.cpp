// 400-line pictures with split output: upper and lower half screens, reached
// through the 256-colour stage as the cascade reaches them.
#include "convert/palette320/split_multipalette.h"

#include "convert/palette320/color256_stage.h"
#include "tests/convert/palette320/multipalette_test_fixture.h"
#include "tests/support/file_fault_plan.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

constexpr const char* in_progress = "Split Multipalette in progress...\n";

StageAnswer split_run(StageRun& t, const BmpImage& img) {
    t.run.settings.half_screens = true;
    t.write_input(img);
    return t.call(convert_256_color);
}

// Upper half: line y uses palette y % 3 (indices 0-47); lower half: line 200 + y
// uses palette y % 2 (indices 64-95).
BmpImage halves_picture(int width) {
    return lined_picture(width, 400, [](int line) {
        return line < 200 ? index_run(16 * (line % 3), 16) : index_run(64 + 16 * (line % 2), 16);
    });
}

std::string created(const StageRun& t, int width) {
    std::string s = std::string(in_progress) + "4HT Mode320 Color MultiPalette " + t.run.names.top_half_path +
                    " created.\n4HB Mode320 Color MultiPalette " + t.run.names.bottom_half_path + " created.\n";
    if (width == 640) s += "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
    return s;
}

}  // namespace

TEST(SplitMultipalette, HalvesGetScreensOfTheirOwn) {
    for (int width : {320, 640}) {
        SCOPED_TRACE(width);
        StageRun t;
        const BmpImage img = halves_picture(width);
        ASSERT_EQ(split_run(t, img), converted);
        EXPECT_EQ(t.output(), created(t, width));
        EXPECT_TRUE(t.only({plain_names.top_half_path, plain_names.bottom_half_path}));
        const Bytes top = t.read(plain_names.top_half_path);
        expect_screen_shows(top, img, 0, 1);  // line 0 is the picture's top line
        for (int y = 0; y < 200; ++y) ASSERT_EQ(control_byte(top, y), y % 3) << y;
        expect_palettes(top, 3, 0);
        const Bytes bottom = t.read(plain_names.bottom_half_path);
        expect_screen_shows(bottom, img, 200, 1);  // line 199 is its bottom line
        for (int y = 0; y < 200; ++y) ASSERT_EQ(control_byte(bottom, y), y % 2) << y;
        expect_palettes(bottom, 2, 64);
    }
}

TEST(SplitMultipalette, FewColoursStillGiveHalfScreens) {
    StageRun t;
    BmpImage img = indexed_picture(320, 400);
    for (int y = 0; y < 400; ++y) fill_line(img, y, {y < 200 ? 5 : 9});
    ASSERT_EQ(split_run(t, img), converted);
    EXPECT_EQ(t.output(), created(t, 320));
    EXPECT_EQ(palette_color(t.read(plain_names.top_half_path), 0, 0), index_rgb12(5));
    EXPECT_EQ(palette_color(t.read(plain_names.bottom_half_path), 0, 0), index_rgb12(9));
}

TEST(SplitMultipalette, GivesUpLeavingNoFile) {
    // Nine lines of 16 colours that no palette can share: a 9th palette, which
    // the 16 palettes of a field would still hold.
    std::vector<std::vector<int>> nine;
    for (int p = 0; p < 8; ++p) nine.push_back(index_run(16 * p, 16));
    nine.push_back({0, 16});
    struct Case {
        const char* what;
        int width;
        bool upper;  // the failing half
        bool palettes;
        StageAnswer want;
        std::string lines;
    };
    const Case cases[] = {
        {"upper half, 9 palettes, after the lower half was written", 320, true, true, ended(R::result_no_3200_size),
         "Too many colors in palette.\nNo Brooks and GreyScale SHR Output for this size.\n"},
        {"lower half, 9 palettes", 640, false, true, StageAnswer::gave_up(),
         "Too many colors in palette.\nBrooks and GreyScale SHR Output will be created.\n"},
        {"upper half, 17 colours on a line", 640, true, false, StageAnswer::gave_up(),
         "Too many colors per line.\nBrooks and GreyScale SHR Output will be created.\n"},
        {"lower half, 17 colours on a line", 320, false, false, ended(R::result_no_3200_size),
         "Too many colors per line.\nNo Brooks and GreyScale SHR Output for this size.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun t;
        const BmpImage img = lined_picture(c.width, 400, [&](int line) -> std::vector<int> {
            const int y = line % 200;
            if ((line < 200) != c.upper) return {1, 2};
            if (c.palettes) return y < 9 ? nine[static_cast<std::size_t>(y)] : std::vector<int>{0};
            return y == 120 ? index_run(100, 17) : std::vector<int>{3};
        });
        EXPECT_EQ(split_run(t, img), c.want);
        EXPECT_EQ(t.output(), in_progress + c.lines);
        EXPECT_TRUE(t.only({}));
    }
}

TEST(SplitMultipalette, FailuresLeaveNoFileAndNoMessage) {
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        for (const std::string FileNames::*file : {&FileNames::bottom_half_path, &FileNames::top_half_path}) {
            StageRun t;
            SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(kind) << " " << leaf(t.run.names.*file));
            t.run.settings.half_screens = true;
            t.write_input(halves_picture(320));
            arm_file_fault(kind, t.run.names.*file);
            EXPECT_EQ(t.call(convert_256_color), ended(R::result_output_error));
            EXPECT_EQ(t.output(), in_progress);
            EXPECT_TRUE(t.only({}));
        }
    }
    StageRun t;
    Bytes truncated = halves_picture(640).encode();
    truncated.resize(truncated.size() - 640);  // the top line is missing
    t.run.settings.half_screens = true;
    t.write_input(truncated);
    EXPECT_EQ(t.call(convert_256_color), ended(R::result_input_error));
    EXPECT_TRUE(t.only({}));
}

}  // namespace tavelin::test
