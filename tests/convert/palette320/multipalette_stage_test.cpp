// Whole runs of the multipalette stage on pictures made for the test.
#include "convert/palette320/multipalette_stage.h"

#include "color/ega_snap.h"
#include "tests/convert/palette320/multipalette_test_fixture.h"
#include "tests/support/file_fault_plan.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

// This line is expected even when a run later fails on its pixel rows or its output, but not when
// the picture is turned down or its colour table cannot be read.
constexpr const char* in_progress = "Multipalette mode320 in progress...\n";

// The multipalette screens alone, as the 256-colour stage hands them on.
StageAnswer convert_multipalette_320(ConversionRun& run, const StagePicture& picture) {
    // Joins preparing the work and delivering it into one function of the shape that
    // StageRun::call takes, so the tests see a single StageAnswer.
    return deliver_stage_work(run, multipalette_320_work(run, picture));
}

// Line y needs palette p(y) of `count` full palettes of 16 colours.
std::vector<std::vector<int>> full_palette_lines(int count) {
    std::vector<std::vector<int>> lines;
    // Line p gets indices 16p to 16p + 15, so no two lines share a colour. The count must not pass
    // 16, or the indices would run beyond 255.
    for (int p = 0; p < count; ++p) lines.push_back(index_run(16 * p, 16));
    return lines;
}

}  // namespace

TEST(MultipaletteStage, TwoHundredLinesGetOnePaletteChoicePerLine) {
    for (int width : {320, 640}) {
        SCOPED_TRACE(width);
        StageRun t;
        const BmpImage img = lined_picture(width, 200, [](int y) { return index_run(16 * (y % 4), 16); });
        t.write_input(img);
        ASSERT_EQ(t.call(convert_multipalette_320), converted);
        std::string want =
            std::string(in_progress) + "SHR Mode320 Color MultiPalette " + t.run.names.shr_path + " created.\n";
        if (width == 640) want += "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
        EXPECT_EQ(t.output(), want);
        EXPECT_TRUE(t.only({plain_names.shr_path}));
        const Bytes shr = t.read(plain_names.shr_path);
        expect_screen_shows(shr, img, 0, 1);
        // The loop runs past the 200 shown lines on purpose: the 56 bytes after their control
        // bytes must be zero.
        for (int y = 0; y < 256; ++y) ASSERT_EQ(control_byte(shr, y), y < 200 ? y % 4 : 0) << y;
        expect_palettes(shr, 4, 0);
    }
}

TEST(MultipaletteStage, FourHundredLinesGiveOneScreenPerField) {
    for (int width : {320, 640}) {
        SCOPED_TRACE(width);
        StageRun t;
        // Even lines use blocks 0-2 (indices 0-47), odd lines blocks 4-5 (64-95).
        const BmpImage img = lined_picture(width, 400, [](int line) {
            const int y = line / 2;
            return line % 2 == 0 ? index_run(16 * (y % 3), 16) : index_run(64 + 16 * (y % 2), 16);
        });
        t.write_input(img);
        ASSERT_EQ(t.call(convert_multipalette_320), converted);
        // The vertical message stands between the two created lines, while the horizontal one, for
        // 640-wide pictures only, comes last. The comparison is of the whole text, so this order
        // is part of what is checked.
        std::string want = std::string(in_progress) + "SHR Mode320 Color MultiPalette " + t.run.names.shr_path +
                           " created.\nVertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n"
                           "VOC Mode320 Color MultiPalette " +
                           t.run.names.vox_path + " created.\n";
        if (width == 640) want += "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
        EXPECT_EQ(t.output(), want);
        EXPECT_TRUE(t.only({plain_names.shr_path, plain_names.vox_path}));

        const Bytes shr = t.read(plain_names.shr_path);
        expect_screen_shows(shr, img, 0, 2);
        for (int y = 0; y < 200; ++y) ASSERT_EQ(control_byte(shr, y), y % 3) << y;
        expect_palettes(shr, 3, 0);
        const Bytes vox = t.read(plain_names.vox_path);
        expect_screen_shows(vox, img, 1, 2);
        for (int y = 0; y < 200; ++y) ASSERT_EQ(control_byte(vox, y), y % 2) << y;
        // The odd field numbers its palettes from 0 again, the first holding indices 64 to 79.
        // Every palette after the second must be zero, so nothing may be carried over between the
        // fields.
        expect_palettes(vox, 2, 64);
    }
}

// Runs of one colour and rows equal to the row before are passed over
// quickly: every pixel must still show its colour, in either field.
TEST(MultipaletteStage, RunsAndRepeatedRowsShowAsDrawn) {
    for (const int width : {320, 640}) {
        for (const int height : {200, 400}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            StageRun t;
            const BmpImage img = lined_picture(width, height, [height](int line) {
                const int pattern = repeating_pattern(line, height);
                return index_runs(16 * pattern, 16, pattern);
            });
            t.write_input(img);
            ASSERT_EQ(t.call(convert_multipalette_320), converted);
            const int step = height / 200;
            const Bytes shr = t.read(plain_names.shr_path);
            expect_screen_shows(shr, img, 0, step);
            for (int y = 0; y < 200; ++y) ASSERT_EQ(control_byte(shr, y), (y / 3) % 4) << y;
            if (height == 400) expect_screen_shows(t.read(plain_names.vox_path), img, 1, step);
        }
    }
}

TEST(MultipaletteStage, GivesUpLeavingNoFile) {
    // The picture size decides which of these two lines ends the output: 320 x 200 and 640 x 400
    // go on, 640 x 200 and 320 x 400 stop. The expected answer differs in the same way.
    const std::string goes_on = "Brooks and GreyScale SHR Output will be created.\n";
    const std::string stops = "No Brooks and GreyScale SHR Output for this size.\n";
    const std::string per_line = "Too many colors per line.\n";
    const std::string palettes = "Too many colors in palette.\n";
    // 17 lines of 16 colours that no palette can share: a 17th palette.
    std::vector<std::vector<int>> seventeen = full_palette_lines(16);
    // Colours 0 and 16 sit in two different palettes, both already full, so this line can join
    // neither of them.
    seventeen.push_back({0, 16});
    struct Case {
        int width, height;
        bool too_many_palettes;
        bool in_second_field;
        StageAnswer want;
        std::string lines;
    };
    const Case cases[] = {
        {320, 200, false, false, StageAnswer::gave_up(), per_line + goes_on},
        {640, 200, false, false, ended(R::result_no_3200_size), per_line + stops},
        {320, 200, true, false, StageAnswer::gave_up(), palettes + goes_on},
        {320, 400, true, false, ended(R::result_no_3200_size), palettes + stops},
        {320, 400, false, true, ended(R::result_no_3200_size), per_line + stops},
        {640, 400, true, true, StageAnswer::gave_up(), palettes + goes_on},  // after the VOX file was written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height
                                        << (c.too_many_palettes ? " palettes" : " colours")
                                        << (c.in_second_field ? " in the second field" : ""));
        StageRun t;
        const BmpImage img = lined_picture(c.width, c.height, [&](int line) -> std::vector<int> {
            const bool failing_field = c.height == 200 || (line % 2 == 0) == c.in_second_field;
            const int y = c.height == 200 ? line : line / 2;
            if (!failing_field) return {1, 2};
            if (c.too_many_palettes) return y < 17 ? seventeen[static_cast<std::size_t>(y)] : std::vector<int>{0};
            // A single line far down the field has 17 colours, so the failure comes after 150
            // acceptable lines.
            return y == 150 ? index_run(100, 17) : std::vector<int>{3};
        });
        t.write_input(img);
        // Where the 3200-colour stage follows, the stage took the picture and
        // gave up: the cascade must not take it for a picture not its own.
        EXPECT_EQ(t.call(convert_multipalette_320), c.want);
        EXPECT_EQ(t.output(), in_progress + c.lines);
        // In the last case the VOX file is finished before the second field fails, so the stage
        // has to take it away again. The output above must not mention it either.
        EXPECT_TRUE(t.only({}));
    }
}

TEST(MultipaletteStage, QuantizedOrSourceColours) {
    // Level code 2 makes every channel 0 or 255: indices 0 and 1 merge into
    // one black slot, index 2 becomes white.
    struct Case {
        std::int16_t source, snap;
        Rgb12 slot0, slot1;
    };
    const std::uint32_t table[3] = {0x604020, 0x102030, 0xC0A090};
    // Works out the expected colour by hand: the nearest entry of the EGA palette, with the top
    // four bits of each channel packed as red, green, blue.
    auto snapped = [](std::uint32_t rgb) {
        const auto& e = ega_palette_64[static_cast<std::size_t>(nearest_ega_color(
            static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)))];
        return static_cast<Rgb12>((e[0] >> 4) << 8 | (e[1] >> 4) << 4 | e[2] >> 4);
    };
    // Source colours do not change the merging, which still follows the quantized colours. Slot 0
    // then takes the colour of index 0, 0x604020 cut to 0x642, and the 0x102030 of index 1 appears
    // nowhere. With snapping as well, the source colour is first moved to its nearest EGA colour.
    for (const Case c :
         {Case{0, 0, 0x000, 0xFFF}, Case{1, 0, 0x642, 0xCA9}, Case{1, 1, snapped(table[0]), snapped(table[2])}}) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << ", snap " << c.snap);
        StageRun t;
        t.run.settings.mode320_threshold = {2, 2, 2};
        t.run.settings.mode320_source_colors = c.source;
        t.run.settings.ega_snap = c.snap;
        BmpImage img(320, 200, 8);
        img.palette = {table[0], table[1], table[2]};
        // Index 1 comes first on each line, so slot 0 having the colour of index 0 cannot be a
        // result of pixel order.
        for (int y = 0; y < 200; ++y) fill_line(img, y, {1, 0, 2});
        t.write_input(img);
        ASSERT_EQ(t.call(convert_multipalette_320), converted);
        const Bytes shr = t.read(plain_names.shr_path);
        EXPECT_EQ(palette_color(shr, 0, 0), c.slot0);
        EXPECT_EQ(palette_color(shr, 0, 1), c.slot1);
        // Only two slots are in use after the merge, so the third must stay zero.
        EXPECT_EQ(palette_color(shr, 0, 2), 0);
        EXPECT_EQ(screen_slot(shr, 0, 7), 0);  // index 1 shows as index 0
        EXPECT_EQ(screen_slot(shr, 1, 7), 0);
        EXPECT_EQ(screen_slot(shr, 2, 7), 1);
    }
}

TEST(MultipaletteStage, FailuresLeaveNoFileAndNoMessage) {
    const BmpImage img = lined_picture(320, 400, [](int line) { return index_run(16 * (line % 3), 16); });
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        // The VOX file is written before the SHR file. A fault on the SHR path therefore strikes
        // when the VOX file already exists, and the check for an empty folder shows that it is
        // removed as well.
        for (const std::string FileNames::*file : {&FileNames::vox_path, &FileNames::shr_path}) {
            StageRun t;
            SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(kind) << " " << leaf(t.run.names.*file));
            t.write_input(img);
            arm_file_fault(kind, t.run.names.*file);
            EXPECT_EQ(t.call(convert_multipalette_320), ended(R::result_output_error));
            // The progress line remains, but no created line may follow it, not even for a file
            // that was completed before the fault.
            EXPECT_EQ(t.output(), in_progress);
            EXPECT_TRUE(t.only({}));
        }
    }
}

TEST(MultipaletteStage, ShortInputAndOtherPictures) {
    const BmpImage good = lined_picture(320, 400, [](int line) { return index_run(line % 50, 3); });
    Bytes truncated = good.encode();
    // One missing byte leaves the headers and the colour table whole, so the stage starts work and
    // fails only when it reads the pixel rows.
    truncated.resize(truncated.size() - 1);
    Bytes short_table = good.encode();
    // The headers and 256 table entries take 14 + 40 + 1024 = 1078 bytes, so 600 bytes end inside
    // the table.
    short_table.resize(600);
    BmpImage four_bit(320, 200, 4);
    BmpImage odd_size(320, 240, 8);
    // Width, height and depth are all acceptable here, so the row order alone is the ground for
    // refusal.
    BmpImage top_down = indexed_picture(320, 200);
    top_down.top_down = true;
    struct Case {
        const char* what;
        Bytes file;
        StageAnswer want;
        std::string output;
    };
    // The answers separate three outcomes: a depth the stage does not handle is not its own, an
    // unsuitable size or row order ends the run as a bad size, and a file that breaks off is an
    // input error.
    const Case cases[] = {
        {"last row short", truncated, ended(R::result_input_error), in_progress},
        {"colour table short", short_table, ended(R::result_input_error), ""},
        {"4 bits", four_bit.encode(), StageAnswer::not_mine(), ""},
        {"320 x 240", odd_size.encode(), ended(R::result_bad_size), ""},
        {"top-down", top_down.encode(), ended(R::result_bad_size), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun t;
        t.write_input(c.file);
        // A picture it does not take is not its own, not a give-up.
        EXPECT_EQ(t.call(convert_multipalette_320), c.want);
        EXPECT_EQ(t.output(), c.output);
        EXPECT_TRUE(t.only({}));
    }
    // No input is written for this run, and a file that cannot be read must be reported as an
    // input error rather than as a picture belonging to another stage.
    StageRun missing;
    EXPECT_EQ(missing.call(convert_multipalette_320), ended(R::result_input_error));
}

}  // namespace tavelin::test
