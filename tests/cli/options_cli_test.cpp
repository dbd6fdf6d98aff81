// Options seen through whole runs of the program.
#include <gtest/gtest.h>

#include <sstream>

#include "library/cascade.h"
#include "read/input_file.h"
#include "core/file_names.h"
#include "driver/options.h"
#include "write/pending_outputs.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

const FileNames names = build_file_names("pic");

BmpImage two_colour_picture() {
    BmpImage img(320, 200, 1);
    img.palette = {0x000000, 0xFFFFFF};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = (x * 5 + y) % 11 < 4 ? 1 : 0;
    return img;
}

// An 8-bit picture with a few colours, which the colour stages would take.
BmpImage few_colour_picture() {
    BmpImage img(320, 200, 8);
    img.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = static_cast<std::uint32_t>((x / 8 + y / 5) % 4);
    return img;
}

const std::string forcing_3200 =
    "Forcing Brooks Output with Option QA. Lower color depths bypassed!\n"
    "Greyscale output will be skipped!\n";

bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

}  // namespace

// Half screens exist only for 400-line pictures: on 200 lines S makes the same
// single screen as no option at all.
TEST(OptionsCli, SplitOnTwoHundredLinesMakesTheUsualScreen) {
    TempDir plain, split;
    plain.write(names.input_path, two_colour_picture().encode());
    split.write(names.input_path, two_colour_picture().encode());
    const ProgramRun without = run_in(plain, {"pic.bmp"});
    const ProgramRun with = run_in(split, {"pic.bmp", "S"});
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(with.output,
              "SHR Mode320 Mono " + names.shr_path + " created.\n" + names.input_path + " successfully processed.\n");
    EXPECT_EQ(split.files(), (std::set<std::string>{names.input_path, names.shr_path}));
    ASSERT_EQ(without.status, 0);
    EXPECT_EQ(split.read(names.shr_path), plain.read(names.shr_path));
}

// A 200-line picture has no half screens, but the cascade changes none of
// the settings S made: the split and what S implies for quantizing and
// thresholds are as the options left them.
TEST(OptionsCli, NoStageChangesWhatSSet) {
    TempDir dir;
    dir.write(names.input_path, two_colour_picture().encode());
    std::ostringstream out;
    ConversionRun run(out);
    parse_options(run, {"pic.bmp", "S"});
    ASSERT_TRUE(run.settings.half_screens);
    run.names = build_file_names(dir.file("pic"));
    run.source = load_picture_file(run.names.input_path);
    EXPECT_EQ(run_cascade(run), ConversionResult::result_ok);
    // Only the settings matter here: the run's files are not put in place.
    discard_pending_outputs(run.output_owner);

    ConversionSettings want;
    want.half_screens = true;
    want.mode3200_quantize = true;
    want.mode3200_threshold = {6, 6, 6};
    want.mode3200_threshold_all = 6;
    want.mode640_threshold = {6, 6, 6};
    want.mode320_threshold = {6, 6, 6};
    want.mode3200_match = MatchMethod::levels;
    want.mode3200_source_colors = want.mode320_source_colors = want.mode640_source_colors = true;
    EXPECT_TRUE(run.settings == want);
}

// 3200 sends the picture straight to the 3200-colour stage; a later G sends
// it to the greyscale stage instead.
TEST(OptionsCli, GreyscaleAfter3200StartsAtTheGreyscaleStage) {
    TempDir forced, grey;
    forced.write(names.input_path, few_colour_picture().encode());
    grey.write(names.input_path, few_colour_picture().encode());

    const ProgramRun mode3200 = run_in(forced, {"pic.bmp", "3200"});
    EXPECT_EQ(mode3200.status, 0);
    EXPECT_TRUE(starts_with(mode3200.output, forcing_3200)) << mode3200.output;
    EXPECT_EQ(forced.files(), (std::set<std::string>{names.input_path, names.sh3_path, names.dib_path}));

    const ProgramRun greyscale = run_in(grey, {"pic.bmp", "3200", "G"});
    EXPECT_EQ(greyscale.status, 0);
    EXPECT_TRUE(starts_with(greyscale.output, forcing_3200)) << greyscale.output;
    EXPECT_EQ(grey.files(), (std::set<std::string>{names.input_path, names.shr_path}));
}

}  // namespace tavelin::test
