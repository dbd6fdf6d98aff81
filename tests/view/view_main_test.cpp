#include "view/view_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "core/messages.h"
#include "core/screen_layout.h"
#include "shr/packed_files.h"
#include "write/prodos_volume.h"
#include "shr/screen_decoder.h"
#include "shr/shr_picture_file.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/picture_files.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

struct ViewRun {
    int status;
    std::string output;
    std::string errors;
};

ViewRun view(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = view_main(arguments, out, err);
    return {status, out.str(), err.str()};
}

Bytes colourful_screen(bool mode_640) {
    Bytes screen = blank_screen();
    for (int slot = 0; slot < 16; ++slot)
        set_screen_color(screen, 0, slot, static_cast<std::uint16_t>(slot * 0x0123 & 0x0FFF));
    for (std::size_t i = 0; i < screen_pixel_bytes; ++i) screen[i] = static_cast<std::uint8_t>(i * 37 / 11);
    if (mode_640)
        for (std::size_t y = 0; y < screen_lines; ++y) screen[scb_offset + y] = scb_640_mode;
    return screen;
}

}  // namespace

TEST(ViewMain, OneFileGivesOnePngOfWhatTheDisplayShows) {
    TempDir dir;
    const Bytes screen = colourful_screen(false);
    dir.write("pic.SHR#C10000", screen);
    const ViewRun run = view({dir.file("pic.SHR#C10000")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, format_message(msg::png_created, dir.file("pic.SHR.png")));
    const auto png = read_png(dir.file("pic.SHR.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->rgb, decode_screen(screen)->rgb);
}

TEST(ViewMain, ScaleAndAspectGiveTheDisplaysShape) {
    TempDir dir;
    dir.write("low.SHR", colourful_screen(false));
    dir.write("high.SHR", colourful_screen(true));
    dir.write("low.VOX", colourful_screen(false));
    dir.write("high.VOX", colourful_screen(true));
    const struct {
        std::vector<std::string> options;
        const char* file;
        int width, height;
        std::string partner = {};  // the other field of an interlaced picture
    } cases[] = {
        {{"--scale=3"}, "low.SHR", 960, 600},
        {{"--aspect"}, "low.SHR", 320, 240},
        {{"--aspect", "--scale=2"}, "low.SHR", 640, 480},
        {{"--aspect"}, "high.SHR", 640, 480},
        {{}, "high.SHR", 640, 200},
        // Interlaced: 400 lines. A 640-wide one stretches to 480; a 320-wide
        // one would lose lines at 240, so it is widened and keeps all 400.
        {{"--aspect"}, "high.SHR", 640, 480, "high.VOX"},
        {{"--aspect"}, "low.SHR", 533, 400, "low.VOX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<std::string> arguments = c.options;
        arguments.push_back(dir.file(c.file));
        if (!c.partner.empty()) arguments.push_back(dir.file(c.partner));
        arguments.push_back("--output=" + dir.file("out.png"));
        ASSERT_EQ(view(arguments).status, 0);
        const auto png = read_png(dir.file("out.png"));
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, c.width);
        EXPECT_EQ(png->height, c.height);
    }
    // Nearest neighbour: every pixel of a 3 x 3 block is the source pixel.
    ASSERT_EQ(view({dir.file("low.SHR"), "--scale=3", "--output=" + dir.file("big.png")}).status, 0);
    const auto big = read_png(dir.file("big.png"));
    const auto source = decode_screen(colourful_screen(false));
    ASSERT_TRUE(big && source);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(rgb_at(big->rgb, big->width, x, y), rgb_at(source->rgb, 320, x / 3, y / 3)) << x << "," << y;
}

// Widened rather than squeezed: row y of the 533 x 400 picture is line y of the
// interlaced picture (the SHR field's lines even, the VOX field's odd).
TEST(ViewMain, AspectKeepsEveryLineOfA320By400Picture) {
    TempDir dir;
    Bytes odd = colourful_screen(false);
    for (std::size_t i = 0; i < screen_pixel_bytes; ++i) odd[i] = static_cast<std::uint8_t>(~odd[i]);
    dir.write("low.SHR", colourful_screen(false));
    dir.write("low.VOX", odd);
    ASSERT_EQ(view({dir.file("low.SHR"), dir.file("low.VOX"), "--aspect", "--output=" + dir.file("out.png")}).status,
              0);
    const auto png = read_png(dir.file("out.png"));
    const auto even_lines = decode_screen(colourful_screen(false));
    const auto odd_lines = decode_screen(odd);
    ASSERT_TRUE(png && even_lines && odd_lines);
    ASSERT_EQ(png->height, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < png->width; x += 7) {
            const auto& field = y % 2 == 0 ? even_lines : odd_lines;
            ASSERT_EQ(rgb_at(png->rgb, png->width, x, y), rgb_at(field->rgb, 320, x * 320 / png->width, y / 2))
                << x << "," << y;
        }
}

// Files of one name in different folders are captioned with enough of their
// folders to tell them apart; a name alone where it is the only one.
TEST(ViewMain, SheetCaptionsTellFilesOfOneNameApart) {
    const struct {
        std::vector<std::string> paths;
        std::vector<std::string> captions;
    } cases[] = {
        {{"a/pic.SHR#C10000", "b/pic.SHR#C10000"}, {"a/pic.SHR", "b/pic.SHR"}},
        {{"one/x/pic.SHR", "two/x/pic.SHR", "pic.SH3"}, {"one/x/pic.SHR", "two/x/pic.SHR", "pic.SH3"}},
        {{"a/pic.SHR", "a/pic.VOX", "b/pic.SHR", "b/pic.VOX"}, {"a/pic.SHR+VOX", "b/pic.SHR+VOX"}},
        {{"a/pic.SHR", "b/other.SHR"}, {"pic.SHR", "other.SHR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.front());
        std::vector<std::string> captions;
        for (const api::FileGroup& group : api::group_files(c.paths)) captions.push_back(group.caption);
        EXPECT_EQ(captions, c.captions);
    }
}

TEST(ViewMain, SheetPutsThePicturesSideBySideWithCaptions) {
    TempDir dir;
    dir.write("a.SHR", colourful_screen(false));
    dir.write("a.VOX", colourful_screen(false));
    dir.write("b.SH3", blank_3200());
    const ViewRun run =
        view({dir.file("a.SHR"), dir.file("a.VOX"), dir.file("b.SH3"), "--sheet", "--output=" + dir.file("sheet.png")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, format_message(msg::png_created, dir.file("sheet.png")));
    const auto sheet = read_png(dir.file("sheet.png"));
    ASSERT_TRUE(sheet);
    // Two pictures (the fields join into one of 400 lines) and their margins.
    EXPECT_GT(sheet->width, 320 + 320);
    EXPECT_GT(sheet->height, 400);
    // Caption letters are drawn in light grey above the pictures.
    int caption_pixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < sheet->width; ++x) caption_pixels += rgb_at(sheet->rgb, sheet->width, x, y) == 0xE0E0E0u;
    EXPECT_GT(caption_pixels, 100);
}

TEST(ViewMain, SeveralPicturesWithoutASheetGetAPngEach) {
    TempDir dir;
    dir.write("a.SHR", colourful_screen(false));
    dir.write("b.SHR", colourful_screen(true));
    const ViewRun run = view({dir.file("a.SHR"), dir.file("b.SHR")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(dir.exists("a.SHR.png"));
    EXPECT_TRUE(dir.exists("b.SHR.png"));

    const ViewRun refused = view({dir.file("a.SHR"), dir.file("b.SHR"), "--output=" + dir.file("one.png")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, format_message(msg::view_needs_sheet, "--output"));
    EXPECT_FALSE(dir.exists("one.png"));
}

// The PNGs of one run go in place together: when one cannot be written or put
// in place, the user's earlier files of those names stay byte for byte.
TEST(ViewMain, APngThatFailsLeavesEveryEarlierPngAsItWas) {
    const struct {
        FileFault kind;
        const char* file;
    } cases[] = {{FileFault::create, "b.SHR.png"},
                 {FileFault::write, "b.SHR.png"},
                 {FileFault::rename, "b.SHR.png"},
                 {FileFault::rename, "a.SHR.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        dir.write("a.SHR", colourful_screen(false));
        dir.write("b.SHR", colourful_screen(true));
        dir.write("a.SHR.png", Bytes{1, 2, 3});
        dir.write("b.SHR.png", Bytes{4, 5});
        arm_file_fault(c.kind, c.file, EIO);
        const ViewRun run = view({dir.file("a.SHR"), dir.file("b.SHR")});
        disarm_file_faults();
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors, "");
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(dir.read("a.SHR.png"), (Bytes{1, 2, 3}));
        EXPECT_EQ(dir.read("b.SHR.png"), (Bytes{4, 5}));
        EXPECT_EQ(dir.files(), (std::set<std::string>{"a.SHR", "b.SHR", "a.SHR.png", "b.SHR.png"}));
    }
}

TEST(ViewMain, BadInputNamesTheFileAndLeavesNoPng) {
    TempDir dir;
    dir.write("good.SHR", colourful_screen(false));
    dir.write("short.SHR", Bytes(1000, 0));
    dir.write("packed#C00001", Bytes{0x3F, 1, 2});  // a literal run of 64 with 2 bytes
    const struct {
        const char* file;
        std::string_view message;
    } cases[] = {
        {"short.SHR", msg::picture_screen_size},
        {"packed#C00001", msg::packed_runs_past_end},
        {"missing.SHR", msg::picture_unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (bool sheet : {false, true}) {
            std::vector<std::string> arguments = {dir.file("good.SHR"), dir.file(c.file)};
            if (sheet) arguments.push_back("--sheet");
            const ViewRun run = view(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.errors, format_message(c.message, dir.file(c.file)));
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(dir.files(), (std::set<std::string>{"good.SHR", "short.SHR", "packed#C00001"}));
        }
    }
}

TEST(ViewMain, APictureTooLargeToWriteIsRefused) {
    TempDir dir;
    dir.write("a.SHR", colourful_screen(true));
    dir.write("b.SHR", colourful_screen(true));
    // Two 640-wide pictures at 16 times are wider than any PNG the viewer writes.
    const ViewRun run =
        view({dir.file("a.SHR"), dir.file("b.SHR"), "--sheet", "--scale=16", "--output=" + dir.file("huge.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, format_message(msg::view_picture_too_large, dir.file("huge.png")));
    EXPECT_EQ(dir.files(), (std::set<std::string>{"a.SHR", "b.SHR"}));
}

TEST(ViewMain, OptionsAreCheckedBeforeAnyFile) {
    const struct {
        std::vector<std::string> arguments;
        std::string errors;
        int status;
        std::string output = {};
    } cases[] = {
        {{}, std::string(msg::view_usage), 1},
        {{"--help"}, "", 0, std::string(msg::view_help)},
        {{"-h", "x.SHR"}, "", 0, std::string(msg::view_help)},
        {{"--version"}, "", 0, std::string(msg::view_version)},
        {{"x.SHR", "--scale=0"}, format_message(msg::long_option_bad_value, "--scale=0"), 1},
        {{"x.SHR", "--scale=17"}, format_message(msg::long_option_bad_value, "--scale=17"), 1},
        {{"x.SHR", "--scale=2x"}, format_message(msg::long_option_bad_value, "--scale=2x"), 1},
        {{"x.SHR", "--scale"}, format_message(msg::long_option_needs_value, "--scale"), 1},
        {{"x.SHR", "--aspect=1"}, format_message(msg::long_option_bad_value, "--aspect=1"), 1},
        {{"x.SHR", "--colour"}, format_message(msg::unknown_long_option, "--colour"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors + c.output);
        const ViewRun run = view(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, c.errors);
    }
    // The help fits 80 columns and names every option.
    std::istringstream help{std::string(msg::view_help)};
    for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 80u) << line;
    for (const char* option : {"--output=", "--scale=", "--aspect", "--sheet", "--help", "-h", "--version"})
        EXPECT_NE(msg::view_help.find(option), std::string_view::npos) << option;
}

// The program as a user runs it: its exit status, and its message in the
// platform's line ends on standard output.
TEST(ViewMain, TheProgramExitsWithTheStatus) {
    TempDir dir;
    dir.write("bad.SH3", Bytes(10, 0));
    dir.write("in.txt", {});
    const ChildRun child{std::filesystem::absolute(TAVELIN_VIEW_BINARY),
                         {"bad.SH3"},
                         dir.path(),
                         dir.path() / "in.txt",
                         dir.path() / "out.txt",
                         dir.path() / "errors.txt"};
    EXPECT_EQ(run_child(child), 1);
    EXPECT_TRUE(dir.read("out.txt").empty());
    const Bytes raw = dir.read("errors.txt");
    const std::string text(raw.begin(), raw.end());
    const std::string expected = format_message(msg::picture_3200_size, "bad.SH3");
    EXPECT_EQ(with_lf_line_ends(text), expected);
    const auto lines = std::count(expected.begin(), expected.end(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), program_text_line_ends == "\r\n" ? lines : 0);
    EXPECT_EQ(dir.files(), (std::set<std::string>{"bad.SH3", "in.txt", "out.txt", "errors.txt"}));
}

}  // namespace tavelin::test

namespace tavelin::test {

namespace {

Bytes colourful_3200() {
    Bytes file = blank_3200();
    for (int y = 0; y < 200; ++y)
        for (int slot = 0; slot < 16; ++slot)
            set_line_color(file, y, slot, static_cast<std::uint16_t>((y * 16 + slot) * 0x0111 & 0x0FFF));
    for (std::size_t i = 0; i < screen_pixel_bytes; ++i) file[i] = static_cast<std::uint8_t>(i * 13 / 7);
    return file;
}

}  // namespace

TEST(ViewMain, ADiskImageShowsEveryPictureOnIt) {
    TempDir dir;
    const ProdosTime when{2027, 1, 2, 0, 0};
    ProdosVolume v = ProdosVolume::create(1600, "PHOTOS", when);
    const Bytes screen = colourful_screen(false), mode3200 = colourful_3200();
    ASSERT_EQ(v.add_file(2, "PIC.SHR", 0xC1, 0, screen, when), ProdosVolume::Added::ok);
    ASSERT_EQ(v.add_file(2, "README", 0x04, 0, Bytes(100, 'a'), when), ProdosVolume::Added::ok);
    const auto folder = v.folder("PICS", when);
    ASSERT_TRUE(folder);
    ASSERT_EQ(v.add_file(*folder, "ART.SH3", 0xC0, 2, apf_of_3200(mode3200), when), ProdosVolume::Added::ok);
    dir.write("photos.po", v.blocks());

    const ViewRun run = view({dir.file("photos.po")});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto shr = read_png(dir.file("photos-PIC.SHR.png")), sh3 = read_png(dir.file("photos-PICS-ART.SH3.png"));
    ASSERT_TRUE(shr && sh3);
    EXPECT_EQ(shr->rgb, decode_screen(screen)->rgb);
    EXPECT_EQ(sh3->rgb, decode_3200(mode3200)->rgb);
    EXPECT_FALSE(dir.exists("photos-README.png"));

    EXPECT_EQ(view({dir.file("photos.po"), "--sheet"}).status, 0);
    EXPECT_TRUE(dir.exists("photos.png"));

    Bytes damaged = v.blocks();
    damaged[2 * 512 + 4 + 0x21] = 9;  // a wrong file count
    dir.write("bad.po", damaged);
    const ViewRun bad = view({dir.file("bad.po")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.errors, format_message(msg::view_disk_unusable, dir.file("bad.po"), "damaged: a wrong file count"));
}

}  // namespace tavelin::test
