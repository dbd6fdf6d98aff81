// What a new user meets first: nothing of theirs lost, nothing they typed
// dropped without a word, every input told for what it is, and each message on
// its stream (the cascade's lines on standard output exactly as they were,
// everything new about errors and warnings on standard error).
#include <algorithm>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/file_names.h"
#include "file/binary_file.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/picture_writers.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

const FileNames pic = build_file_names("pic");

// A small PNG of two colours, so the palette stages take it quickly.
Bytes small_png() {
    PngLayout layout = png_layout(32, 20, 2, 8, {});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x)
            for (const std::uint16_t s :
                 x < 16 ? std::array<std::uint16_t, 3>{255, 0, 0} : std::array<std::uint16_t, 3>{0, 0, 255})
                layout.samples.push_back(s);
    return write_png(layout);
}

// A photo-like JPEG: a gradient.
Bytes small_jpeg() {
    JpegLayout layout;
    layout.width = 40;
    layout.height = 30;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            layout.samples.insert(layout.samples.end(),
                                  {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 90});
    return write_jpeg(layout);
}

// What the mono route prints for pic.bmp when it succeeds.
std::string mono_done() {
    return "SHR Mode320 Mono " + pic.shr_path + " created.\n" + pic.input_path + " successfully processed.\n";
}

std::string missing_bmp(const std::string& base) {
    return build_file_names(base).input_path + " Input File error! (or BMP does not exist)\n";
}

// The folder every case of the table starts from.
void lay_out(const TempDir& dir) {
    dir.write(pic.input_path, small_mono().encode());
    dir.write("art.png", small_png());
    dir.write("notes.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    std::filesystem::create_directory(dir.path() / "folder.png");
    dir.write("new.jxl", Bytes{0xFF, 0x0A, 0xFA, 0x7A, 0x42});
    dir.write("art.dib", small_png());
}

}  // namespace

// Every error and warning of the command line, its exact text and stream. The
// stdout column is everything after the banner.
TEST(FirstHourCli, EveryErrorAndWarningSaysWhatItMeansOnItsStream) {
    const std::string many = "; to convert several pictures, put their names after --\n";
    const struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string out, err;
        int status;
        std::string fault_file = {};  // when set, creating this output fails with EACCES
    } cases[] = {
        // Inputs that are no picture, under the name typed.
        {"text named .png",
         {"notes.png"},
         "",
         "notes.png is not a picture: no known picture format starts this way\n",
         1},
        {"a folder", {"folder.png"}, "", "folder.png is a folder, not a picture\n", 1},
        {"a format no reader takes",
         {"new.jxl"},
         "",
         "new.jxl cannot be read: it is a JPEG XL picture, a format this build does not read\n",
         1},
        // A name nothing has: the cascade's own line stays on standard output.
        {"missing", {"gone.jpg"}, missing_bmp("gone.jpg"), "gone.jpg does not exist\n", 1},
        {"missing BMP", {"gone.bmp"}, missing_bmp("gone"), "gone.bmp does not exist\n", 1},
        // Words the grammar ignores or reads otherwise than meant: a warning,
        // and standard output as the grammar has it.
        {"single dash long option",
         {pic.input_path, "-mode=shr"},
         mono_done(),
         "Warning: -mode=shr is taken as option M; did you mean --mode=shr?\n",
         0},
        {"no dash long option",
         {pic.input_path, "mode=shr"},
         mono_done(),
         "Warning: mode=shr is taken as option M; did you mean --mode=shr?\n",
         0},
        {"word after a letter",
         {pic.input_path, "-o", "foo.shr"},
         mono_done(),
         "Warning: foo.shr is not an option and is ignored\n",
         0},
        {"long option without dashes",
         {pic.input_path, "preview"},
         mono_done(),
         "Warning: preview is not an option and is ignored; did you mean --preview?\n",
         0},
        {"a picture taken as a letter",
         {pic.input_path, "art.png", "X"},
         mono_done(),
         "Warning: art.png is taken as option A, not converted" + many + "Warning: X is not an option and is ignored\n",
         0},
        {"a picture the grammar ignores",
         {pic.input_path, "notes.png", "E"},
         mono_done(),
         "Warning: notes.png is not an option and is ignored" + many,
         0},
        // Long options.
        {"mistyped long option",
         {pic.input_path, "--mod=shr"},
         "",
         "Unknown option --mod; did you mean --mode=shr?\n",
         1},
        {"long option in another case",
         {pic.input_path, "--Help"},
         "",
         "Unknown option --Help; did you mean --help?\n",
         1},
        {"unknown long option", {pic.input_path, "--frobnicate"}, "", "Unknown option --frobnicate (try --help)\n", 1},
        {"value where none goes",
         {"--quiet=yes", pic.input_path},
         "",
         "Option --quiet=yes has a value it cannot take (try --help)\n",
         1},
        {"value refused",
         {pic.input_path, "--version=2"},
         "",
         "Option --version=2 has a value it cannot take (try --help)\n",
         1},
        {"option without the one it needs",
         {pic.input_path, "--dither=fs"},
         "",
         "Option --dither needs --mode (try --help)\n",
         1},
        {"output folder missing",
         {pic.input_path, "--output-dir=nowhere"},
         "",
         "nowhere Output folder error! (it must exist and be writable)\n",
         1},
        {"a picture named like an output",
         {"art.dib", "--mode=cascade"},
         "",
         "art.dib is the input and an output of this run would replace it: nothing was written\n",
         1},
        // A batch: a long option after -- is a name, and said to be one.
        {"long option after --",
         {"--jobs=1", "--", pic.input_path, "--output-dir=o"},
         mono_done() + "[1/2] " + pic.input_path + " converted.\n" + missing_bmp("--output-dir=o") +
             "[2/2] --output-dir=o failed.\n1 converted, 1 failed: --output-dir=o\n",
         "Warning: --output-dir=o after -- is taken as a picture's name; long options go before the --\n"
         "--output-dir=o does not exist\n",
         1},
        // An output that cannot be written: which, and why, after the cascade's line.
        {"output refused",
         {pic.input_path},
         pic.input_path + " Output File error!\n",
         pic.shr_path + " cannot be written: " + std::generic_category().message(EACCES) + "\n",
         1,
         pic.shr_path},
        {"preview refused",
         {pic.input_path, "--preview"},
         "SHR Mode320 Mono " + pic.shr_path + " created.\n" + pic.input_path + " successfully processed.\n",
         "PNG picture pic.preview.png could not be written\npic.preview.png cannot be written: " +
             std::generic_category().message(EACCES) + "\n",
         1,
         "pic.preview.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        lay_out(dir);
        const std::set<std::string> before = dir.files();
        if (!c.fault_file.empty()) arm_file_fault(FileFault::create, c.fault_file, EACCES);
        const ProgramRun r = run_in(dir, c.arguments);
        disarm_file_faults();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, c.out);
        EXPECT_EQ(r.errors, c.err);
        // A failed run leaves nothing (a batch keeps the pictures that were converted).
        if (c.status != 0 && std::ranges::find(c.arguments, std::string("--")) == c.arguments.end()) {
            EXPECT_EQ(dir.files(), before);
        }
    }
}

// The run's own input is never an output: a PNG named like one (pic.dib, the
// 3200-colour route's preview; pic.256, the cascade's temporary picture; a
// screen's own name) is refused before anything is written, and is still
// there byte for byte.
TEST(FirstHourCli, NoOutputReplacesTheRunsInput) {
    for (const std::string& name : {std::string("pic.dib"), std::string("pic.256"), pic.shr_path}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const Bytes photo = small_png();
        dir.write(name, photo);
        const ProgramRun r = run_in(dir, {name, "--mode=cascade"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, name + " is the input and an output of this run would replace it: nothing was written\n");
        EXPECT_EQ(dir.files(), std::set<std::string>{name});
        EXPECT_EQ(dir.read(name), photo);
    }
}

// The user's own photo.png beside photo.jpg survives a --preview, alone and in
// a batch; a batch whose pictures' outputs would replace another of its
// pictures is refused whole, before anything is written.
TEST(FirstHourCli, NoPreviewReplacesTheUsersPictures) {
    TempDir dir;
    const Bytes jpeg = small_jpeg(), own_png = small_png();
    dir.write("photo.jpg", jpeg);
    dir.write("photo.png", own_png);
    const ProgramRun alone = run_in(dir, {"photo.jpg", "--preview"});
    ASSERT_EQ(alone.status, 0) << alone.output << alone.errors;
    EXPECT_EQ(dir.read("photo.png"), own_png);
    EXPECT_TRUE(dir.exists("photo.preview.png"));
    EXPECT_NE(alone.output.find("PNG Preview photo.preview.png created.\n"), std::string::npos);

    TempDir batch;
    batch.write("photo.jpg", jpeg);
    batch.write("photo.png", own_png);
    const ProgramRun both = run_in(batch, {"--preview", "--", "photo.jpg", "photo.png"});
    // Both pictures have the same outputs' names: the second is skipped, and
    // the first has not touched it.
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(batch.read("photo.png"), own_png);
    EXPECT_TRUE(batch.exists("photo.preview.png"));

    TempDir clash;
    clash.write("photo.jpg", jpeg);
    clash.write("photo.preview.png", own_png);
    const ProgramRun refused = run_in(clash, {"--preview", "--", "photo.jpg", "photo.preview.png"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(
        refused.errors,
        "photo.preview.png, a picture of this batch, would be replaced by an output of photo.jpg: nothing was written\n");
    EXPECT_EQ(clash.files(), (std::set<std::string>{"photo.jpg", "photo.preview.png"}));
    EXPECT_EQ(clash.read("photo.preview.png"), own_png);
}

// Several existing pictures after the first name, none an option letter, are
// a batch as after --; a seed command line's letters stay letters.
TEST(FirstHourCli, SeveralPicturesAreABatchAndLettersStayLetters) {
    TempDir dir;
    dir.write("IMG_1.png", small_png());
    dir.write("IMG_2.png", small_png());
    dir.write("photo.jpg", small_jpeg());
    // One at a time, so that the two runs print their pictures in one order.
    const ProgramRun shell_glob = run_in(dir, {"--jobs=1", "IMG_1.png", "IMG_2.png", "photo.jpg"});
    const ProgramRun after_dashes = run_in(dir, {"--jobs=1", "--", "IMG_1.png", "IMG_2.png", "photo.jpg"});
    EXPECT_EQ(shell_glob.status, 0) << shell_glob.output << shell_glob.errors;
    EXPECT_EQ(shell_glob.output, after_dashes.output);
    EXPECT_TRUE(shell_glob.output.ends_with("[3/3] photo.jpg converted.\n3 converted, 0 failed\n"))
        << shell_glob.output;
    EXPECT_EQ(shell_glob.errors, "");
    for (const char* base : {"IMG_1", "IMG_2", "photo"}) {
        const FileNames n = build_file_names(base);
        EXPECT_TRUE(dir.exists(n.shr_path) || dir.exists(n.sh3_path)) << base;
    }

    // After a picture that is no BMP, names that start like letters are pictures too.
    dir.write("beach.png", small_png());
    dir.write("sunset.jpg", small_jpeg());
    const ProgramRun lettered = run_in(dir, {"--jobs=1", "beach.png", "sunset.jpg"});
    EXPECT_EQ(lettered.status, 0) << lettered.output << lettered.errors;
    EXPECT_TRUE(lettered.output.ends_with("[2/2] sunset.jpg converted.\n2 converted, 0 failed\n")) << lettered.output;
    EXPECT_EQ(lettered.errors, "");

    // S is a letter even when a file of that name exists: one picture, with S.
    TempDir seed;
    seed.write(pic.input_path, small_mono().encode());
    seed.write("S", Bytes{1});
    const ProgramRun letter = run_in(seed, {pic.input_path, "S"});
    EXPECT_EQ(letter.status, 0);
    EXPECT_EQ(letter.output, mono_done());
    EXPECT_EQ(letter.errors, "Warning: S is taken as option S, not converted" +
                                 std::string("; to convert several pictures, put their names after --\n"));
}

// --quiet: nothing on standard output, not even the banner; a failure's
// reason still reaches standard error, and the exit status is as without it.
TEST(FirstHourCli, QuietPrintsNothingOnStandardOutput) {
    TempDir dir;
    dir.write(pic.input_path, small_mono().encode());
    const ProgramRun done = run_binary(dir, {pic.input_path, "--quiet"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.raw_output, "");
    EXPECT_EQ(done.errors, "");
    EXPECT_TRUE(dir.exists(pic.shr_path));

    const ProgramRun failed = run_binary(dir, {"gone.bmp", "--quiet"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.raw_output, "");
    EXPECT_EQ(failed.errors, "gone.bmp does not exist\n" + missing_bmp("gone"));
}

}  // namespace tavelin::test
