// The 16-level greyscale stage on whole pictures.
#include "convert/grey/greyscale_stage.h"

#include "tests/convert/grey/grey_stage_fixture.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

// The names of the build's own name table (they differ in the DOS-names build).
const FileNames pic = build_file_names("pic");

using R = ConversionResult;

int level(int x, int y) { return source_grey(x, y) >> 4; }

// Checks every pixel of screen line `line` against the level the function gives.
template <typename LevelOf>
void expect_levels(const Bytes& screen, int line, LevelOf level_of) {
    for (int x = 0; x < 320; ++x)
        ASSERT_EQ(screen_slot(screen, x, line), level_of(x)) << "line " << line << ", x " << x;
}

void expect_plain_320_screen(const Bytes& screen, int grey_colour_5) {
    ASSERT_EQ(screen.size(), 32768u);
    for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(screen[32000 + i], 0) << i;
    for (int p = 0; p < 16; ++p) EXPECT_EQ(color_word_at(screen, 32256 + 32 * p + 10), grey_colour_5) << p;
}

const std::string vertical = "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";
const std::string horizontal = "Horizontal Resolution reduced from 640 to 320 (lossy).\n";

}  // namespace

TEST(GreyscaleStage, TwoHundredLinePictureBecomesOneScreenOfLevels) {
    struct Case {
        int bits;
        char tint;
        bool ega_snap;
        int colour_5;
    };
    // EGA snapping would move the 8-bit grey ramp; this stage ignores it.
    for (const Case c : {Case{24, 0, 0, 0x555}, Case{8, 0, 1, 0x555}, Case{24, 'Y', 0, 0x885}}) {
        SCOPED_TRACE(c.bits);
        StageRun s;
        s.write_input(grey_picture(320, 200, c.bits));
        s.run.settings.grey_tint = c.tint;
        s.run.settings.ega_snap = c.ega_snap;
        s.run.settings.half_screens = true;  // no halves of a 200-line picture
        ASSERT_EQ(convert_greyscale(s.run, s.run.source), converted);
        EXPECT_TRUE(s.run.settings.half_screens);  // the stage changes no setting
        EXPECT_EQ(s.output(), "SHR Greyscale " + s.run.names.shr_path + " created.\n");
        EXPECT_TRUE(s.only({pic.shr_path}));
        const Bytes shr = s.read(pic.shr_path);
        expect_plain_320_screen(shr, c.colour_5);
        for (int y = 0; y < 200; ++y) expect_levels(shr, y, [y](int x) { return level(x, y); });
    }
}

TEST(GreyscaleStage, FourHundredLinesGiveAveragedScreenAndBothFields) {
    StageRun s;
    s.write_input(grey_picture(640, 400, 8));
    ASSERT_EQ(convert_greyscale(s.run, s.run.source), converted);
    const FileNames& n = s.run.names;
    EXPECT_EQ(s.output(), "SHR Greyscale " + n.shr_path + " created.\nSHR Greyscale " + n.voc_path +
                              " created.\nSHR Greyscale " + n.vox_path + " created.\n" + vertical + horizontal);
    EXPECT_TRUE(s.only({pic.shr_path, pic.voc_path, pic.vox_path}));
    const Bytes shr = s.read(pic.shr_path);
    const Bytes voc = s.read(pic.voc_path);
    const Bytes vox = s.read(pic.vox_path);
    for (const Bytes* screen : {&shr, &voc, &vox}) expect_plain_320_screen(*screen, 0x555);
    for (int k = 0; k < 200; ++k) {
        expect_levels(voc, k, [k](int x) { return level(x, 2 * k); });
        expect_levels(vox, k, [k](int x) { return level(x, 2 * k + 1); });
        expect_levels(shr, k, [k](int x) { return (level(x, 2 * k) + level(x, 2 * k + 1)) >> 1; });
    }
}

TEST(GreyscaleStage, SplitOutputGivesHalfScreensAtFullHeight) {
    StageRun s;
    s.write_input(grey_picture(640, 400, 24));
    s.run.settings.half_screens = true;
    ASSERT_EQ(convert_greyscale(s.run, s.run.source), converted);
    const FileNames& n = s.run.names;
    EXPECT_EQ(s.output(), "SHR Greyscale " + n.shr_path + " created.\n4HT Mode320 GreyScale " + n.top_half_path +
                              " created.\n4HB Mode320 GreyScale " + n.bottom_half_path + " created.\n" + horizontal);
    EXPECT_TRUE(s.only({pic.shr_path, pic.top_half_path, pic.bottom_half_path}));
    const Bytes top = s.read(pic.top_half_path);
    const Bytes bottom = s.read(pic.bottom_half_path);
    const Bytes shr = s.read(pic.shr_path);
    for (const Bytes* screen : {&shr, &top, &bottom}) expect_plain_320_screen(*screen, 0x555);
    for (int k = 0; k < 200; ++k) {
        expect_levels(top, k, [k](int x) { return level(x, k); });
        expect_levels(bottom, k, [k](int x) { return level(x, 200 + k); });
    }
    expect_levels(shr, 7, [](int x) { return (level(x, 14) + level(x, 15)) >> 1; });
}

TEST(GreyscaleStage, PicturesItDoesNotTakeLeaveNoFile) {
    struct Case {
        const char* what;
        BmpImage img;
        StageAnswer result;
    };
    BmpImage top_down = grey_picture(320, 200, 24);
    top_down.top_down = true;
    BmpImage packed = grey_picture(320, 200, 8);
    packed.compression = 1;
    const Case cases[] = {
        {"4-bit", BmpImage(320, 200, 4), StageAnswer::not_mine()},
        {"1-bit", BmpImage(320, 200, 1), StageAnswer::not_mine()},
        {"32-bit", BmpImage(320, 200, 32), StageAnswer::not_mine()},
        {"compressed", packed, StageAnswer::not_mine()},
        {"640 x 200", grey_picture(640, 200, 8), ended(R::result_no_3200_size)},
        {"320 x 400", grey_picture(320, 400, 24), ended(R::result_no_3200_size)},
        {"800 x 600", BmpImage(800, 600, 8), ended(R::result_bad_size)},
        {"top-down", top_down, ended(R::result_bad_size)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun s;
        s.write_input(c.img);
        EXPECT_EQ(convert_greyscale(s.run, s.run.source), c.result);
        EXPECT_TRUE(s.only({}));
        EXPECT_EQ(s.output(), "");
    }
    StageRun missing;
    EXPECT_EQ(convert_greyscale(missing.run, missing.run.source), ended(R::result_input_error));
}

TEST(GreyscaleStage, ShortInputDeletesEveryOutput) {
    struct Case {
        const char* what;
        int width, height, bits;
        std::size_t keep_bytes;  // 0: all but the last byte
    };
    const Case cases[] = {
        {"last row short", 640, 400, 24, 0},
        {"colour table short", 320, 200, 8, 54 + 1000},
        {"header short", 320, 200, 8, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun s;
        Bytes bytes = grey_picture(c.width, c.height, c.bits).encode();
        bytes.resize(c.keep_bytes ? c.keep_bytes : bytes.size() - 1);
        s.write_input(bytes);
        EXPECT_EQ(convert_greyscale(s.run, s.run.source), ended(R::result_input_error));
        EXPECT_TRUE(s.only({}));
        EXPECT_EQ(s.output(), "");
    }
}

TEST(GreyscaleStage, FailedCreateWriteOrCloseDeletesEveryOutput) {
    // A 400-line picture has three screens, with or without split output.
    const std::string FileNames::*interlaced[] = {&FileNames::shr_path, &FileNames::vox_path, &FileNames::voc_path};
    const std::string FileNames::*halves[] = {&FileNames::shr_path, &FileNames::top_half_path,
                                              &FileNames::bottom_half_path};
    for (std::int16_t split : {0, 1}) {
        for (FileFault fault : {FileFault::create, FileFault::write, FileFault::close}) {
            for (const std::string FileNames::*file : split == 1 ? halves : interlaced) {
                StageRun s;
                SCOPED_TRACE("split " + std::to_string(split) + ", fault " + std::to_string(static_cast<int>(fault)) +
                             ", " + leaf(s.run.names.*file));
                s.write_input(grey_picture(640, 400, 24));
                s.run.settings.half_screens = split;
                arm_file_fault(fault, s.run.names.*file);
                EXPECT_EQ(convert_greyscale(s.run, s.run.source), ended(R::result_output_error));
                EXPECT_TRUE(s.only({}));
                EXPECT_EQ(s.output(), "");
            }
        }
    }
}

}  // namespace tavelin::test
