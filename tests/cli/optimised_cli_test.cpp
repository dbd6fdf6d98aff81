// Whole runs with --mode and --dither: the files, their names and messages,
// and refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "core/file_names.h"
#include "file/binary_file.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

const FileNames names = build_file_names("pic");

BmpImage gradient(int width, int height) {
    BmpImage img(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) =
                static_cast<std::uint32_t>((x * 255 / (width - 1)) << 16 | (y * 255 / (height - 1)) << 8 | 0x40);
    return img;
}

}  // namespace

TEST(OptimisedCli, EachModeWritesTheCascadesFileNames) {
    struct Case {
        std::vector<std::string> arguments;
        int height;
        std::vector<std::string> files;
        std::string label;
    } cases[] = {
        {{"pic", "--mode=3200"}, 200, {names.sh3_path}, "Optimised Mode3200 "},
        {{"pic", "--mode=3200", "--dither=none"}, 400, {names.sh3_path, names.vo3_path}, "Optimised Mode3200 "},
        {{"pic", "--dither=atkinson", "--mode=shr"}, 200, {names.shr_path}, "Optimised SHR Mode320 "},
        {{"pic", "--mode=shr"}, 400, {names.shr_path, names.vox_path}, "Optimised SHR Mode320 "},
        {{"pic", "S", "--mode=640"}, 400, {names.top_half_path, names.bottom_half_path}, "Optimised SHR Mode640 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + std::to_string(c.height));
        TempDir dir;
        dir.write(names.input_path, gradient(320, c.height).encode());
        const ProgramRun r = run_in(dir, c.arguments);
        EXPECT_EQ(r.status, 0);
        std::string expected;
        std::set<std::string> want{names.input_path};
        for (const auto& f : c.files) {
            expected += c.label + f + " created.\n";
            want.insert(f);
        }
        EXPECT_EQ(r.output, expected + names.input_path + " successfully processed.\n");
        EXPECT_EQ(dir.files(), want);
        for (const auto& f : c.files)
            EXPECT_EQ(dir.read(f).size(), f == names.sh3_path || f == names.vo3_path ? 38400u : 32768u);
    }
}

TEST(OptimisedCli, RefusedOptionsAndInputsGiveAMessageExitOneAndNoFile) {
    struct Case {
        std::vector<std::string> arguments;
        BmpImage picture;
        std::string output;
    } cases[] = {
        {{"pic", "--mode=x"}, gradient(320, 200), "Option --mode=x has a value it cannot take (try --help)\n"},
        {{"pic", "--mode=shr", "--dither=x"},
         gradient(320, 200),
         "Option --dither=x has a value it cannot take (try --help)\n"},
        {{"pic", "--mode"}, gradient(320, 200), "Option --mode needs a value (try --help)\n"},
        {{"pic", "--dither=fs"}, gradient(320, 200), "Option --dither needs --mode (try --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        TempDir dir;
        dir.write(names.input_path, c.picture.encode());
        const ProgramRun r = run_in(dir, c.arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, c.output);
        EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
    }
    TempDir empty;
    const ProgramRun missing = run_in(empty, {"pic", "--mode=shr"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors, "pic does not exist\n");
    EXPECT_TRUE(empty.files().empty());
}

TEST(OptimisedCli, AFailedWriteLeavesNoFileBehind) {
    TempDir dir;
    dir.write(names.input_path, gradient(320, 400).encode());
    arm_file_fault(FileFault::write, names.vo3_path, ENOSPC);
    const ProgramRun r = run_in(dir, {"pic", "--mode=3200"});
    disarm_file_faults();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, names.input_path + " Output File error!\n");
    // Which file, and the system's reason.
    EXPECT_EQ(r.errors, names.vo3_path + " cannot be written: " + std::generic_category().message(ENOSPC) + "\n");
    EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
}

// --mode takes any picture the readers take: one of another depth or size is
// fitted to the screen first (here an 8-bit BMP of 300 x 200, letterboxed).
TEST(OptimisedCli, PicturesOfAnyKindAreFittedFirst) {
    TempDir dir;
    BmpImage indexed(300, 200, 8);
    indexed.palette = {0x000000, 0xF08020};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) indexed.at(x, y) = (x / 10) % 2;
    dir.write(names.input_path, indexed.encode());
    const ProgramRun r = run_in(dir, {"pic", "--mode=shr"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, names.shr_path}));
    const auto shown = decode_screen_file(dir.read(names.shr_path));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 320);
    const std::uint8_t* bar = shown->at(0, 100);  // the letterbox bar stays black
    EXPECT_EQ((std::array<int, 3>{bar[0], bar[1], bar[2]}), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace tavelin::test
