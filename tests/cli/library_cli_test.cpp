// The library and the command line make the same files and say the same lines:
// the program run on a BMP in a folder against tavelin::api::convert on the
// same bytes with the settings its letters stand for.
#include <gtest/gtest.h>

#include <set>

#include "core/file_names.h"
#include "tavelin/tavelin.hpp"
#include "tests/support/bmp_builder.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// Runs the command line on a BMP in a temporary folder, hands the same encoded bytes to the
// library's convert, and compares the two results. Each case pairs a list of arguments with the
// settings that should mean the same, built by the small helpers that clear or fill a settings
// value. The exit status, the closing lines of the output, the set of files in the folder and the
// bytes of each file must agree. Both sides work from the same base name, so an output is found by
// adding the library's suffix to it.
const FileNames names = build_file_names("pic");

// Red follows x, green follows y and blue is the low byte of x ^ y, which gives far more than 256
// colours. Dividing by the full width keeps red just short of its top: at width 320, x = 319 gives
// 319 * 255 / 320 = 254.
BmpImage photo_like(int width, int height) {
    BmpImage img(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) =
                static_cast<std::uint32_t>((x * 255 / width) << 16 | (y * 255 / height) << 8 | ((x ^ y) & 0xFF));
    return img;
}

// Blocks of 16 x 10 pixels step through five colours, each row of blocks moved on by one. Pixel
// (40, 25) lies in block (2, 2), so it takes colour (2 + 2) % 5 = 4, white.
BmpImage few_colours(int width, int height) {
    BmpImage img(width, height, 24);
    const std::uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = colours[(x / 16 + y / 10) % 5];
    return img;
}

// What S, 3200 and QA each imply besides their own setting.
api::CascadeSettings with_qa(api::CascadeSettings c) {
    // These assignments overwrite fields that none() clears, so with_qa must be applied after
    // none(). Fields it does not name, such as half_screens, pass through unchanged.
    c.mode640_threshold = c.mode320_threshold = c.threshold_3200 = {6, 6, 6};
    c.threshold_3200_all = 6;
    c.quantize = true;
    c.match = api::CascadeSettings::Match::levels;
    c.mode640_own_colors = c.mode320_own_colors = c.own_colors_3200 = true;
    return c;
}

// The settings of letters other than the name alone start from nothing.
api::CascadeSettings none() {
    api::CascadeSettings c;
    c.threshold_3200 = {};
    c.threshold_3200_all = 0;
    c.quantize = false;
    c.match = api::CascadeSettings::Match::none;
    c.own_colors_3200 = false;
    return c;
}

}  // namespace

TEST(LibraryCli, TheProgramWritesWhatTheLibraryReturns) {
    // Starts from the default settings, not from none(): the argument 256 adds to what the name
    // alone does, as the rows with {} settings use it.
    api::CascadeSettings keep_256;
    keep_256.keep_256 = true;
    api::CascadeSettings split = none();
    split.half_screens = true;
    split = with_qa(split);
    api::CascadeSettings grey_dither = none();
    grey_dither.greyscale = api::CascadeSettings::Greyscale::grey_dither_640;
    api::CascadeSettings straight_3200 = with_qa(none());
    straight_3200.start_at_3200 = true;
    straight_3200.no_greyscale = true;

    const struct {
        const char* what;
        BmpImage picture;
        std::vector<std::string> arguments;
        api::CascadeSettings cascade;
        api::Mode mode;
        // Rows that give no format take raw from this initialiser.
        api::Format format = api::Format::raw;
    } cases[] = {
        {"3200 colours and greyscale", photo_like(320, 200), {"pic.bmp"}, {}, api::Mode::by_picture},
        {"reduced, 256-colour picture kept", few_colours(320, 200), {"pic.bmp", "256"}, keep_256, api::Mode::by_picture},
        {"reduced, temporary picture removed", few_colours(640, 400), {"pic.bmp"}, {}, api::Mode::by_picture},
        {"half screens", photo_like(640, 400), {"pic.bmp", "S"}, split, api::Mode::by_picture},
        {"grey dither", photo_like(320, 200), {"pic.bmp", "G4"}, grey_dither, api::Mode::by_picture},
        {"straight to 3200 colours", photo_like(320, 400), {"pic.bmp", "3200"}, straight_3200, api::Mode::by_picture},
        {"optimised 16 palettes", photo_like(320, 200), {"pic.bmp", "--mode=shr"}, {}, api::Mode::shr},
        {"automatic, half screens, packed",
         few_colours(640, 400),
         {"pic.bmp", "S", "--mode=auto", "--format=packed"},
         split,
         api::Mode::automatic,
         api::Format::packed},
        {"cascade's files of blocks",
         photo_like(640, 400),
         {"pic.bmp", "--format=apf"},
         {},
         api::Mode::by_picture,
         api::Format::apf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const Bytes bmp = c.picture.encode();
        dir.write(names.input_path, bmp);
        const ProgramRun run = run_in(dir, c.arguments);

        api::Options options;
        options.cascade = c.cascade;
        options.mode = c.mode;
        options.format = c.format;
        // The program's lines name the files they speak of, so the library needs the same input
        // name and base for its text to match.
        options.input_name = names.input_path;
        options.name_base = "pic";
        const api::Result result = api::convert(api::Picture::of_file(bmp.data(), bmp.size()), options);

        ASSERT_EQ(run.status, result.ok() ? 0 : 1) << run.output;
        std::string said;
        for (const api::Message& m : result.messages) said += m.text;
        // Guards the subtraction below: with a shorter output the unsigned difference would wrap
        // and substr would throw. Only the tail is compared, so the program may print other lines
        // before the library's messages.
        ASSERT_GE(run.output.size(), said.size());
        EXPECT_EQ(run.output.substr(run.output.size() - said.size()), said);
        // The input is expected to remain, so it goes in first. Comparing whole sets afterwards
        // catches a leftover temporary file as well as a missing output.
        std::set<std::string> written{names.input_path};
        for (const api::File& f : result.files) {
            written.insert("pic" + f.name_suffix);
            EXPECT_EQ(dir.read("pic" + f.name_suffix), f.bytes) << f.name_suffix;
        }
        EXPECT_EQ(dir.files(), written);
    }
}

}  // namespace tavelin::test
