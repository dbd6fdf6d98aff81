// Whole runs with --preview: every route of the cascade ends with one PNG of
// what it wrote, shown as tavelin-view shows those files.
#include <gtest/gtest.h>

#include <sstream>

#include "core/file_names.h"
#include "core/messages.h"
#include "driver/run_preview.h"
#include "draw/sheet_layout.h"
#include "tavelin/tavelin.hpp"
#include "tests/support/picture_files.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"
#include "view/view_main.h"

namespace tavelin::test {

namespace {

const FileNames names = build_file_names("pic");

// The outputs in the order the preview lays them out.
std::vector<std::string> output_order() {
    return {names.shr_path, names.voc_path,      names.vox_path,         names.sh2_path, names.sh3_path,
            names.vo3_path, names.top_half_path, names.bottom_half_path, names.dib_path, names.temp_256_path};
}

BmpImage picture(int width, int height, int bits, int colours, int per_line = 8) {
    BmpImage img(width, height, bits);
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i)
            img.palette.push_back(static_cast<std::uint32_t>((i * 0x3A1F2Bu) & 0xF0F0F0u));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Few colours a line, so the palette stages can take the picture.
            const int index = (x * per_line / width + y) % colours;
            const auto colour = static_cast<std::uint32_t>((index * 0x3A1F2Bu) & 0xF0F0F0u);
            if (bits <= 8) img.at(x, y) = static_cast<std::uint32_t>(index);
            else img.at(x, y) = colours <= 256 ? colour : static_cast<std::uint32_t>(index * 0x010305 + x * 0x100 + y);
        }
    return img;
}

struct Route {
    const char* name;
    BmpImage image;
    std::vector<std::string> options;
};

}  // namespace

TEST(PreviewCli, EveryRouteShowsWhatItWrote) {
    const std::vector<Route> routes = {
        {"mono 320 x 200", picture(320, 200, 1, 2), {}},
        {"mono 640 x 400", picture(640, 400, 1, 2), {}},
        {"mono split", picture(320, 400, 1, 2), {"S"}},
        {"16 colours", picture(320, 200, 4, 16), {}},
        {"16 colours 640 x 400", picture(640, 400, 4, 16), {}},
        {"256, one palette", picture(320, 200, 8, 16), {}},
        {"256, many palettes", picture(320, 200, 8, 200), {}},
        {"256 split", picture(320, 400, 8, 32, 4), {"S"}},
        {"640 mode fields", picture(640, 400, 8, 200, 4), {}},
        {"24 bits, few colours", picture(320, 200, 24, 12), {"256"}},
        {"24 bits, 3200 colours", picture(320, 200, 24, 4000), {}},
        {"3200 of 640 x 400", picture(640, 400, 24, 4000), {"3200"}},
        {"greyscale", picture(640, 400, 24, 4000), {"G"}},
        {"grey dither", picture(640, 400, 24, 4000), {"G4"}},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        TempDir dir;
        dir.write(names.input_path, route.image.encode());
        std::vector<std::string> arguments = {"pic.bmp", "--preview"};
        arguments.insert(arguments.end(), route.options.begin(), route.options.end());
        const ProgramRun run = run_in(dir, arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string created_line = format_message(msg::preview_created, "pic.preview.png");
        ASSERT_GE(run.output.size(), created_line.size());
        EXPECT_EQ(run.output.substr(run.output.size() - created_line.size()), created_line);

        std::vector<std::string> outputs;
        for (const std::string& name : output_order())
            if (dir.exists(name)) outputs.push_back(dir.file(name));
        ASSERT_FALSE(outputs.empty());
        const auto preview = read_png(dir.file("pic.preview.png"));
        ASSERT_TRUE(preview);

        // The viewer on the same files gives the same picture.
        std::vector<std::string> view_arguments = outputs;
        view_arguments.push_back("--output=" + dir.file("viewed.png"));
        view_arguments.push_back("--aspect");  // a preview is drawn in the display's shape
        if (api::group_files(outputs).size() > 1) view_arguments.push_back("--sheet");
        std::ostringstream view_out;
        ASSERT_EQ(view_main(view_arguments, view_out), 0) << view_out.str();
        const auto viewed = read_png(dir.file("viewed.png"));
        ASSERT_TRUE(viewed);
        EXPECT_EQ(preview->width, viewed->width);
        EXPECT_EQ(preview->height, viewed->height);
        EXPECT_TRUE(preview->rgb == viewed->rgb);

        // A lone output is shown as it stands, in the display's 4:3 shape.
        if (outputs.size() == 1) {
            const RgbPicture only = shown_file(outputs[0]);
            EXPECT_TRUE(preview->rgb == enlarge_picture(only, ViewLayout{1, true, false}).rgb);
            EXPECT_EQ(preview->width * 3, preview->height * 4);
        }
    }
}

TEST(PreviewCli, OnlyTheFilesOfThisRunAreShown) {
    TempDir dir;
    dir.write(names.input_path, picture(320, 200, 1, 2).encode());
    dir.write(names.vox_path, Bytes(32768, 0x11));  // left over from an older run
    const ProgramRun run = run_in(dir, {"pic.bmp", "--preview"});
    ASSERT_EQ(run.status, 0);
    const auto preview = read_png(dir.file("pic.preview.png"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 320);  // the SHR file alone, no sheet with the old VOX
    EXPECT_EQ(preview->height, 240);

    // A second run over the same names writes them again, and they are shown again.
    const ProgramRun again = run_in(dir, {"pic.bmp", "--preview"});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.output.find(format_message(msg::preview_created, "pic.preview.png")), std::string::npos);
}

TEST(PreviewCli, NoPreviewAfterAFailedRunOrWithoutTheOption) {
    TempDir dir;
    dir.write(names.input_path, picture(300, 200, 8, 16).encode());  // no stage takes this size
    const ProgramRun failed = run_in(dir, {"pic.bmp", "--preview"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(dir.exists("pic.preview.png"));
    EXPECT_EQ(failed.output.find("PNG"), std::string::npos);

    dir.write(names.input_path, picture(320, 200, 1, 2).encode());
    const ProgramRun plain = run_in(dir, {"pic.bmp"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_FALSE(dir.exists("pic.preview.png"));
}

TEST(PreviewCli, APreviewThatCannotBeWrittenIsAnError) {
    TempDir dir;
    dir.write(names.input_path, picture(320, 200, 1, 2).encode());
    std::filesystem::create_directory(dir.path() / "pic.preview.png");  // the name is taken by a folder
    const ProgramRun run = run_in(dir, {"pic.bmp", "--preview"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(format_message(msg::png_write_failed, "pic.preview.png")), std::string::npos);
    // The preview is one of the run's outputs: when it fails, the screen the
    // run made does not reach its name either.
    EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, "pic.preview.png"}));
}

}  // namespace tavelin::test
