// Whole-program runs of pictures other than screen-size BMPs: the name rule,
// fitting as the screens show it, the output folder, batches, bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <zlib.h>

#include "core/byte_order.h"
#include "core/file_names.h"
#include "tests/support/picture_writers.h"
#include "shr/screen_decoder.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// A picture of w x h with few colours: the left half red, the right half green.
Bytes two_colour_png(int w, int h) {
    PngLayout layout = png_layout(w, h, 2, 8, {});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (const std::uint16_t s :
                 x < w / 2 ? std::array<std::uint16_t, 3>{255, 0, 0} : std::array<std::uint16_t, 3>{0, 255, 0})
                layout.samples.push_back(s);
    return write_png(layout);
}

// Many colours, so the picture takes the 3200-colour route.
Bytes photo_jpeg(int w, int h) {
    JpegLayout layout;
    layout.width = w;
    layout.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            layout.samples.insert(layout.samples.end(),
                                  {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                                   static_cast<std::uint8_t>((x * y) % 256)});
    return write_jpeg(layout);
}

Bytes striped_gif(int w, int h) {
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) indices.push_back(static_cast<std::uint8_t>(y * 4 / h));
    return write_gif(
        gif_layout(w, h, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {gif_frame(0, 0, w, h, indices)}));
}

bool has_handover_file(const TempDir& dir) {
    for (const std::string& name : dir.files())
        if (name.find(".fit-") != std::string::npos) return true;
    return false;
}

constexpr Rgb12 red12 = 0xF00, green12 = 0x0F0, blue12 = 0x00F;

}  // namespace

TEST(AnyPictureCli, PhotoNamesItsOutputsWithoutItsExtension) {
    // By default a photo becomes the optimised 3200-colour file alone; the
    // cascade, asked for, also writes its greyscale screen and 256-colour .dib.
    const FileNames n = build_file_names("photo");
    {
        TempDir dir;
        dir.write("photo.jpg", photo_jpeg(120, 90));
        const ProgramRun r = run_in(dir, {"photo.jpg"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(dir.files(), (std::set<std::string>{"photo.jpg", n.sh3_path}));
        EXPECT_EQ(r.output, "Optimised Mode3200 " + n.sh3_path + " created.\nphoto.jpg successfully processed.\n");
    }
    TempDir dir;
    dir.write("photo.jpg", photo_jpeg(120, 90));
    const ProgramRun r = run_in(dir, {"photo.jpg", "--mode=cascade"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.files(), (std::set<std::string>{"photo.jpg", n.sh3_path, n.dib_path, n.shr_path}));
    EXPECT_NE(r.output.find("Mode3200 Brooks Format " + n.sh3_path + " created.\n"), std::string::npos) << r.output;
    EXPECT_TRUE(r.output.ends_with("photo.jpg successfully processed.\n")) << r.output;
}

TEST(AnyPictureCli, ByDefaultAPictureThatFitsTheScreensExactlyIsAScreen) {
    // Hardware colours only, 16 a line at most: a 320-mode screen at 320
    // width, a 640-mode one when 640 wide with four colours a column.
    struct Case {
        int width;
        std::vector<std::array<std::uint16_t, 3>> colours;
        bool mode640;
    } cases[] = {
        {320, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {17, 34, 51}, {255, 255, 255}}, false},
        {640, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PngLayout layout = png_layout(c.width, 200, 2, 8, {});
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < c.width; ++x)
                for (const std::uint16_t s :
                     c.colours[static_cast<std::size_t>((x / 8 + y / 20) % static_cast<int>(c.colours.size()))])
                    layout.samples.push_back(s);
        TempDir dir;
        dir.write("art.png", write_png(layout));
        const ProgramRun r = run_in(dir, {"art.png"});
        ASSERT_EQ(r.status, 0) << r.output;
        const FileNames n = build_file_names("art");
        EXPECT_EQ(dir.files(), (std::set<std::string>{"art.png", n.shr_path}));
        const Bytes screen = dir.read(n.shr_path);
        ASSERT_EQ(screen.size(), 32768u);
        EXPECT_EQ((screen[32000] & 0x80) != 0, c.mode640);
        const auto shown = decode_screen_file(screen);
        ASSERT_TRUE(shown);
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < c.width; x += 3) {
                const auto& want =
                    c.colours[static_cast<std::size_t>((x / 8 + y / 20) % static_cast<int>(c.colours.size()))];
                const std::uint8_t* got = shown->at(x, y);
                ASSERT_EQ((std::array<int, 3>{got[0], got[1], got[2]}), (std::array<int, 3>{want[0], want[1], want[2]}))
                    << x << "," << y;
            }
    }
}

TEST(AnyPictureCli, ContainLetterboxesOnEveryScreenInTheBackgroundColour) {
    // A square two-colour picture is three quarters of any screen wide.
    struct Case {
        const char* size;
        int width;
    };
    for (const Case& c : {Case{"320x200", 320}, Case{"640x200", 640}, Case{"640x400", 640}, Case{"320x400", 320}}) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        dir.write("art.png", two_colour_png(100, 100));
        const ProgramRun r =
            run_in(dir, {"art.png", std::string("--size=") + c.size, "--background=0000FF", "--mode=cascade"});
        ASSERT_EQ(r.status, 0) << r.output;
        const Bytes screen = dir.read(build_file_names("art").shr_path);
        ASSERT_EQ(screen.size(), 32768u);
        const int bar = c.width / 8;  // (width - 3/4 width) / 2
        // A 320-wide picture may be shown in 640 mode, each pixel twice.
        const int twice = (screen[32000] & 0x80) != 0 && c.width == 320 ? 2 : 1;
        for (const int y : {0, 100, 199}) {
            EXPECT_EQ(screen_pixel(screen, (bar - 1) * twice, y), blue12);
            EXPECT_EQ(screen_pixel(screen, bar * twice, y), red12);
            EXPECT_EQ(screen_pixel(screen, (c.width / 2 + 2) * twice, y), green12);
            EXPECT_EQ(screen_pixel(screen, (c.width - bar) * twice, y), blue12);
        }
        EXPECT_FALSE(has_handover_file(dir));
    }
}

TEST(AnyPictureCli, CoverCutsTheTopAndBottomOfATallPicture) {
    // 4 bands of 25 rows each in a 100-row GIF; covering 4:3 keeps the middle 75 rows.
    TempDir dir;
    dir.write("scan.gif", striped_gif(100, 100));
    const ProgramRun r = run_in(dir, {"scan.gif", "--fit=cover", "--mode=cascade"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("scan.gif successfully processed.\n"), std::string::npos) << r.output;
    const Bytes screen = dir.read(build_file_names("scan").shr_path);
    ASSERT_EQ(screen.size(), 32768u);
    // Kept rows 12.5 to 87.5: black, red, green, blue bands of 12.5, 25, 25, 12.5 rows,
    // on 200 lines 33, 67, 67, 33 lines each.
    EXPECT_EQ(screen_pixel(screen, 0, 0), 0x000);
    EXPECT_EQ(screen_pixel(screen, 319, 30), 0x000);
    EXPECT_EQ(screen_pixel(screen, 5, 40), red12);
    EXPECT_EQ(screen_pixel(screen, 5, 130), green12);
    EXPECT_EQ(screen_pixel(screen, 5, 199), blue12);
}

TEST(AnyPictureCli, ScreenSizedPictureGivesTheFilesOfTheSameBmp) {
    BmpImage bmp(320, 200, 24);
    PngLayout png = png_layout(320, 200, 2, 8, {});
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint32_t rgb =
                static_cast<std::uint32_t>((x * 255 / 319) << 16 | (y * 255 / 199) << 8 | ((x ^ y) & 0xFF));
            bmp.at(x, y) = rgb;
            png.samples.insert(png.samples.end(),
                               {static_cast<std::uint16_t>(rgb >> 16), static_cast<std::uint16_t>(rgb >> 8 & 0xFF),
                                static_cast<std::uint16_t>(rgb & 0xFF)});
        }
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"S", "G4"}}) {
        TempDir as_bmp, as_png;
        as_bmp.write(build_file_names("pic").input_path, bmp.encode());
        as_png.write("pic.png", write_png(png));
        std::vector<std::string> bmp_args{"pic"}, png_args{"pic.png", "--mode=cascade"};
        bmp_args.insert(bmp_args.end(), options.begin(), options.end());
        png_args.insert(png_args.end(), options.begin(), options.end());
        const ProgramRun a = run_in(as_bmp, bmp_args);
        const ProgramRun b = run_in(as_png, png_args);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0) << b.output;
        std::set<std::string> outputs = as_bmp.files();
        outputs.erase(build_file_names("pic").input_path);
        std::set<std::string> png_outputs = as_png.files();
        png_outputs.erase("pic.png");
        ASSERT_EQ(png_outputs, outputs);
        for (const std::string& name : outputs) EXPECT_EQ(as_png.read(name), as_bmp.read(name)) << name;
        // The messages differ only in the input's name.
        std::string expected = a.output;
        expected.replace(expected.find(build_file_names("pic").input_path), build_file_names("pic").input_path.size(),
                         "pic.png");
        EXPECT_EQ(b.output, expected);
    }
}

// A 320 x 200 RLE8 picture: each row a run of 160 red, 160 green.
Bytes rle8_bmp() {
    BmpImage img(320, 200, 8);
    img.palette = {0xFF0000, 0x00FF00};
    Bytes file = img.encode();
    file.resize(get_le32(&file[10]));
    for (int y = 0; y < 200; ++y) file.insert(file.end(), {160, 0, 160, 1, 0, 0});
    file.insert(file.end(), {0, 1});
    put_le32(&file[30], 1);
    put_le32(&file[2], static_cast<std::uint32_t>(file.size()));
    return file;
}

TEST(AnyPictureCli, DeclinedBmpKeepsItsMessageUnlessSizeOrFitIsGiven) {
    BmpImage big(400, 300, 24);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) big.at(x, y) = x < 200 ? 0xFF0000 : 0x00FF00;
    const std::string input = build_file_names("pic").input_path;
    struct Case {
        const char* what;
        Bytes file;
        const char* message;  // of the run without --size or --fit
    };
    const std::vector<Case> cases = {
        {"400 x 300", big.encode(), "Unsupported size!\nValid Sizes are 320 x 200 and 640 x 400!\n"},
        {"RLE8", rle8_bmp(), "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TempDir dir;
            dir.write(input, c.file);
            const ProgramRun r = run_in(dir, {"pic.bmp", "--background=FFFFFF"});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, c.message);
            EXPECT_EQ(dir.files(), std::set<std::string>{input});
        }
        for (const char* option : {"--size=320x200", "--fit=contain"}) {
            SCOPED_TRACE(option);
            TempDir dir;
            dir.write(input, c.file);
            const ProgramRun r = run_in(dir, {"pic", option});
            EXPECT_EQ(r.status, 0) << r.output;
            // Fitted, it takes the default of every picture that is not the
            // command line's own: here an exact optimised screen.
            const FileNames n = build_file_names("pic");
            EXPECT_EQ(r.output,
                      "Optimised SHR Mode320 " + n.shr_path + " created.\n" + input + " successfully processed.\n");
            const Bytes screen = dir.read(build_file_names("pic").shr_path);
            ASSERT_EQ(screen.size(), 32768u);
            EXPECT_EQ(screen_pixel(screen, 10, 100), red12);
            EXPECT_EQ(screen_pixel(screen, 310, 100), green12);
            EXPECT_FALSE(has_handover_file(dir));
        }
    }
}

TEST(AnyPictureCli, OutputFolderTakesTheOutputsAndMustExist) {
    TempDir dir;
    dir.write("art.png", two_colour_png(64, 48));
    std::filesystem::create_directory(dir.path() / "out");
    const ProgramRun r = run_in(dir, {"art.png", "--output-dir=out", "--mode=cascade"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.files(), (std::set<std::string>{"art.png", "out"}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / build_file_names("art").shr_path));

    // A screen-size BMP keeps its route, and its outputs go there too.
    BmpImage mono(320, 200, 1);
    mono.palette = {0, 0xFFFFFF};
    const FileNames n = build_file_names("pic");
    dir.write(n.input_path, mono.encode());
    const ProgramRun bmp = run_in(dir, {"pic", "--output-dir=out"});
    ASSERT_EQ(bmp.status, 0) << bmp.output;
    EXPECT_EQ(bmp.output, "SHR Mode320 Mono " + (std::filesystem::path("out") / n.shr_path).string() + " created.\n" +
                              n.input_path + " successfully processed.\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / n.shr_path));
    std::filesystem::remove(dir.path() / n.input_path);

    const ProgramRun missing = run_in(dir, {"art.png", "--output-dir=nowhere"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors, "nowhere Output folder error! (it must exist and be writable)\n");
    EXPECT_EQ(dir.files(), (std::set<std::string>{"art.png", "out"}));
}

TEST(AnyPictureCli, BadPicturesAreOneMessageAndLeaveNothing) {
    const Bytes good = two_colour_png(64, 48);
    struct Case {
        const char* what;
        Bytes file;
        std::string message_start;
    };
    const std::vector<Case> cases = {
        {"truncated", Bytes(good.begin(), good.end() - 40), "bad.png cannot be read: damaged or truncated PNG ("},
        {"no picture at all", Bytes{0x89, 'P', 'N', 'G'},
         "bad.png is not a picture: no known picture format starts this way\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("bad.png", c.file);
        const ProgramRun r = run_in(dir, {"bad.png"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors.rfind(c.message_start, 0), 0u) << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_EQ(dir.files(), std::set<std::string>{"bad.png"});
    }
}

TEST(AnyPictureCli, BombIsRefusedBeforeAnyLargeAllocation) {
    // A PNG of a few bytes whose header declares 100000 x 100000 pixels.
    Bytes bomb = write_png(png_layout(1, 1, 0, 8, {0}));
    for (int i = 0; i < 4; ++i) bomb[16 + i] = bomb[20 + i] = static_cast<std::uint8_t>(100000u >> (24 - 8 * i));
    const auto crc = static_cast<std::uint32_t>(crc32(0, bomb.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bomb[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    TempDir dir;
    dir.write("bomb.png", bomb);
    const ProgramRun r = run_in(dir, {"bomb.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors,
              "bomb.png cannot be read: it declares 100000 x 100000 pixels, more than the limit of "
              "16384 on a side and 64 Mi pixels in all\n");
    EXPECT_EQ(dir.files(), std::set<std::string>{"bomb.png"});
}

TEST(AnyPictureCli, BatchConvertsEachNameAloneAndReportsEveryOne) {
    TempDir dir;
    dir.write("a.png", two_colour_png(64, 48));
    dir.write("b.jpg", photo_jpeg(80, 60));
    dir.write("c.gif", striped_gif(50, 40));
    dir.write("bad.png", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0});
    dir.write("a.jpg", photo_jpeg(30, 30));
    const ProgramRun r =
        run_binary(dir, {"G0", "--jobs=4", "--mode=cascade", "--", "a.png", "b.jpg", "bad.png", "c.gif", "a.jpg"});
    EXPECT_EQ(r.status, 1);
    // One progress line per picture, each right after that picture's own messages.
    for (const std::string name : {"a.png", "b.jpg", "c.gif"}) {
        const auto done = r.output.find("] " + name + " converted.\n");
        ASSERT_NE(done, std::string::npos) << name << "\n" << r.output;
        const auto processed = r.output.rfind(name + " successfully processed.\n", done);
        ASSERT_NE(processed, std::string::npos) << r.output;
        // Between them at most the removal of the run's own temporary BMP.
        const auto processed_end = r.output.find('\n', processed) + 1;
        const auto progress_start = r.output.rfind('\n', done) + 1;
        const std::string between = r.output.substr(processed_end, progress_start - processed_end);
        EXPECT_TRUE(between.empty() || between == "Removing temporary file " + name.substr(0, 1) + ".256\n")
            << r.output;
    }
    EXPECT_NE(r.output.find("] bad.png failed.\n"), std::string::npos) << r.output;
    EXPECT_NE(r.errors.find("a.jpg would write the same files as an earlier picture of the batch; skipped.\n"),
              std::string::npos)
        << r.errors;
    EXPECT_TRUE(r.output.ends_with("\n3 converted, 2 failed: bad.png, a.jpg\n")) << r.output;
    EXPECT_NE(r.output.find("] a.jpg failed.\n"), std::string::npos) << r.output;
    for (const char* tag : {"[1/5] ", "[2/5] ", "[3/5] ", "[4/5] ", "[5/5] "})
        EXPECT_NE(r.output.find(tag), std::string::npos) << tag;
    // G0: no greyscale screen; the letters before -- apply to every picture.
    const FileNames a = build_file_names("a"), b = build_file_names("b"), c = build_file_names("c");
    EXPECT_EQ(dir.files(), (std::set<std::string>{"a.png", "b.jpg", "c.gif", "bad.png", "a.jpg", a.shr_path, b.sh3_path,
                                                  b.dib_path, c.shr_path}));
}

TEST(AnyPictureCli, NamesThatAreNotOtherPicturesKeepTheCommandLineRule) {
    TempDir dir;
    dir.write("notes.txt", Bytes{'h', 'i', '\n'});
    const auto missing = [](const std::string& base) {
        return build_file_names(base).input_path + " Input File error! (or BMP does not exist)\n";
    };
    // A name that exists under the name typed is told for what it is instead.
    const ProgramRun notes = run_in(dir, {"notes.txt"});
    EXPECT_EQ(notes.output, "");
    EXPECT_EQ(notes.errors, "notes.txt is not a picture: no known picture format starts this way\n");
    EXPECT_EQ(run_in(dir, {"photo.png"}).output, missing("photo.png"));
    // A bare -- with nothing after it is not a batch.
    EXPECT_EQ(run_in(dir, {"nothere", "--"}).output, missing("nothere"));
}

}  // namespace tavelin::test

namespace tavelin::test {

TEST(AnyPictureCli, PreviewOfAPngNeverOverwritesTheInput) {
    TempDir dir;
    const Bytes input = two_colour_png(64, 40);
    dir.write("art.png", input);
    const ProgramRun r = run_in(dir, {"art.png", "--preview"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.read("art.png"), input);
    EXPECT_TRUE(dir.exists("art.preview.png"));
    EXPECT_TRUE(r.output.ends_with("PNG Preview art.preview.png created.\n")) << r.output;
}

}  // namespace tavelin::test
