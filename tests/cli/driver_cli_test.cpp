// The driver seen from outside: banner, prompt, options that end the run early
// and exit statuses, through the built program.
#include <gtest/gtest.h>

#include "core/file_names.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

const char* const usage =
    "Usage is: \"TAVELIN My.bmp [options]...\"\n"
    "Input:   2 color, 16 color, 256 color, or 24 bit bmp file.\n"
    "Sizes:   320 x 200 or 640 x 400 resolution and variations\n"
    "Output:  Depends on Input and options.\n"
    "Options: Depends on Input and other options.\n"
    "This is a long topic.\n"
    "Read the Manual for More Information.\n";
const std::string prompt = std::string(usage) + "Enter Input FileName (Blank to Exit): ";

BmpImage small_mono() {
    BmpImage img(320, 200, 1);
    img.palette = {0, 0xFFFFFF};
    img.at(5, 5) = 1;
    return img;
}

}  // namespace

TEST(DriverCli, PromptAnswerNamesTheInput) {
    const FileNames n = build_file_names("pic");
    for (const char* answer : {"pic\n", "pic\r\n", "pic.bmp\n", "pic"}) {
        SCOPED_TRACE(answer);
        TempDir dir;
        dir.write(n.input_path, small_mono().encode());
        const ProgramRun r = run_binary(dir, {}, answer);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, prompt + "SHR Mode320 Mono " + n.shr_path + " created.\n" + n.input_path +
                                " successfully processed.\n");
    }
}

TEST(DriverCli, BlankPromptAnswerExitsAtOnce) {
    for (const char* answer : {"", "\n", " pic\n", "\tpic\n", "\x01pic\n"}) {
        SCOPED_TRACE(testing::PrintToString(answer));
        TempDir dir;
        dir.write("pic.bmp", small_mono().encode());
        const ProgramRun r = run_binary(dir, {}, answer);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, prompt);
        EXPECT_EQ(dir.files(), std::set<std::string>{"pic.bmp"});
    }
}

TEST(DriverCli, BannerIsTwoLines) {
    TempDir dir;
    const ProgramRun r = run_binary(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    const ProgramRun help = run_binary(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The usage lines, then the long options of other pictures and batches.
    EXPECT_EQ(help.output.substr(0, std::string(usage).size()), usage);
    for (const char* option : {"--size=WxH", "--fit=MODE", "--background=RRGGBB", "--output-dir=DIR", "--jobs=N", " -- NAME..."})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST(DriverCli, ExitStatusFollowsTheLastResult) {
    TempDir dir;
    const FileNames n = build_file_names("pic");
    dir.write(n.input_path, small_mono().encode());
    EXPECT_EQ(run_binary(dir, {"pic.bmp"}).status, 0);
    EXPECT_EQ(run_binary(dir, {"gone.bmp"}).status, 1);
    // A greyscale option sends even a 2-colour picture to the greyscale stage,
    // which does not take it: nothing accepts the input.
    const ProgramRun grey = run_binary(dir, {"pic.bmp", "G"});
    EXPECT_EQ(grey.status, 1);
    EXPECT_EQ(grey.output, "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!");
}

// The size message lists the sizes of the stage that rejected the picture: all
// four for the palette stages, two once the 3200-colour stage has rejected it.
TEST(DriverCli, SizeMessageFollowsTheStageThatRejected) {
    const struct {
        int bits;
        const char* message;
    } cases[] = {
        {1, "Unsupported size!\nValid Sizes are 320 x 200, 320 x 400, 640 x 200, and 640 x 400!\n"},
        {8, "Unsupported size!\nValid Sizes are 320 x 200, 320 x 400, 640 x 200, and 640 x 400!\n"},
        {24, "Unsupported size!\nValid Sizes are 320 x 200 and 640 x 400!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        TempDir dir;
        BmpImage img(800, 600, c.bits);
        img.palette = {0x000000, 0xFFFFFF};
        dir.write(build_file_names("pic").input_path, img.encode());
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, c.message);
        EXPECT_EQ(dir.files().size(), 1u);
    }
}

TEST(DriverCli, DepthsNoStageTakesAreUnsupported) {
    for (int bits : {32, 16}) {
        SCOPED_TRACE(bits);
        TempDir dir;
        BmpImage img(320, 200, bits);
        dir.write(build_file_names("pic").input_path, img.encode());
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!");
        EXPECT_EQ(dir.files().size(), 1u);
    }
}

}  // namespace tavelin::test
