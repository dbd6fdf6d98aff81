// Whole runs of 24-bit pictures: few colours go through the palette stages by
// way of the temporary 256-colour BMP, many colours straight to 3200 colours.
#include <gtest/gtest.h>

#include "core/file_names.h"
#include "file/binary_file.h"
#include "shr/screen_decoder.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

const FileNames names = build_file_names("pic");
const std::string removing = "Removing temporary file " + names.temp_256_path + "\n";

// Eight colours, at most four in each column group of a 640-mode line.
BmpImage few_colour_picture(int width) {
    const std::uint32_t colours[8] = {0x000000, 0xF00000, 0x00F000, 0x0000F0, 0xF0F000, 0x00F0F0, 0xF000F0, 0xF0F0F0};
    BmpImage img(width, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = colours[4 * (x % 2) + (x / 4 + y / 10) % 4];
    return img;
}

Rgb12 top_bits(std::uint32_t rgb) {
    return static_cast<Rgb12>(((rgb >> 20) & 15) << 8 | ((rgb >> 12) & 15) << 4 | ((rgb >> 4) & 15));
}

}  // namespace

TEST(TrueColorCli, FewColoursGoThroughThe640ModeStageByWayOfTheTemporaryFile) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "option 256" : "no option");
        TempDir dir;
        const BmpImage img = few_colour_picture(640);
        dir.write(names.input_path, img.encode());
        const ProgramRun r = keep ? run_in(dir, {"pic.bmp", "256"}) : run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output,
                  "Multipalette mode640 in progress...\n"
                  "SHR Mode640 Color " +
                      names.shr_path + " created.\n" + names.input_path + " successfully processed.\n" +
                      (keep ? "" : removing));
        std::set<std::string> want = {names.input_path, names.shr_path};
        if (keep) want.insert(names.temp_256_path);
        EXPECT_EQ(dir.files(), want);
        const Bytes screen = dir.read(names.shr_path);
        for (int y : {0, 57, 199})
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(screen_pixel(screen, x, y), top_bits(img.at(x, y))) << x << ", " << y;
        if (keep) {
            const Bytes temp = dir.read(names.temp_256_path);
            ASSERT_EQ(temp.size(), 640u * 200 + 1078);
            EXPECT_EQ(get_le16(&temp[28]), 8);
        }
    }
}

TEST(TrueColorCli, FewColoursAt320By200ReachTheTwoHundredFiftySixColourStage) {
    TempDir dir;
    dir.write(names.input_path, few_colour_picture(320).encode());
    const ProgramRun r = run_in(dir, {"pic.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "SHR Mode320 Color SinglePalette " + names.shr_path + " created.\n" + names.input_path +
                            " successfully processed.\n" + removing);
    EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, names.shr_path}));
}

TEST(TrueColorCli, ThousandsOfColoursGiveThreeThousandTwoHundredColoursAndGreyscale) {
    TempDir dir;
    BmpImage img(320, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            img.at(x, y) = static_cast<std::uint32_t>((x * 4 / 5) << 16 | (y * 5 / 4) << 8 | ((x + y) & 0xFF));
    dir.write(names.input_path, img.encode());
    const ProgramRun r = run_in(dir, {"pic.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "Mode3200 Brooks Format " + names.sh3_path +
                            " created.\n"
                            "Windows DIB " +
                            names.dib_path +
                            " created.\n"
                            "SHR Greyscale " +
                            names.shr_path + " created.\n" + names.input_path + " successfully processed.\n");
    EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, names.sh3_path, names.dib_path, names.shr_path}));
}

}  // namespace tavelin::test
