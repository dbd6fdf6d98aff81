// Whole-program runs on 2-colour pictures.
#include <gtest/gtest.h>

#include "core/file_names.h"
#include "file/binary_file.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// A 2-colour picture whose pixel (x, y) is set where (x + 3y) % 7 < 3, so that
// every line differs from its neighbours.
BmpImage mono_picture(int width, int height) {
    BmpImage img(width, height, 1);
    img.palette = {0x000000, 0xFFFFFF};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = (x + 3 * y) % 7 < 3 ? 1 : 0;
    return img;
}

const FileNames names = build_file_names("pic");

// Checks that screen line `line` shows picture line `picture_line`: white where
// the bit is set, black elsewhere.
void expect_line_shows(const Bytes& screen, int line, const BmpImage& img, int picture_line) {
    const int width = img.width;
    for (int x = 0; x < width; ++x) {
        const Rgb12 want = img.at(x, picture_line) ? 0x0FFF : 0x0000;
        ASSERT_EQ(screen_pixel(screen, x, line), want) << "screen line " << line << ", x " << x;
    }
}

}  // namespace

TEST(MonoCli, TwoHundredLinePicturesGiveOneScreen) {
    for (int width : {320, 640}) {
        SCOPED_TRACE(width);
        TempDir dir;
        const BmpImage img = mono_picture(width, 200);
        dir.write(names.input_path, img.encode());
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 0);
        const std::string mode = width == 640 ? "Mode640" : "Mode320";
        EXPECT_EQ(r.output, "SHR " + mode + " Mono " + names.shr_path + " created.\n" + names.input_path +
                                " successfully processed.\n");
        EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, names.shr_path}));
        const Bytes shr = dir.read(names.shr_path);
        ASSERT_EQ(shr.size(), 32768u);
        for (int y = 0; y < 200; ++y) ASSERT_EQ(shr[32000 + static_cast<std::size_t>(y)], width == 640 ? 0x80 : 0);
        for (int y : {0, 1, 100, 199}) expect_line_shows(shr, y, img, y);
    }
}

TEST(MonoCli, ColourTableIsIgnored) {
    TempDir dir;
    BmpImage img = mono_picture(320, 200);
    img.palette = {0xFFFFFF, 0x000000};  // inverted table
    dir.write(names.input_path, img.encode());
    ASSERT_EQ(run_in(dir, {"pic.bmp"}).status, 0);
    expect_line_shows(dir.read(names.shr_path), 10, img, 10);
}

TEST(MonoCli, FourHundredLinesGiveFieldsAndBlend) {
    for (int width : {320, 640}) {
        SCOPED_TRACE(width);
        TempDir dir;
        const BmpImage img = mono_picture(width, 400);
        dir.write(names.input_path, img.encode());
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 0);
        const std::string mode = width == 640 ? "Mode640" : "Mode320";
        EXPECT_EQ(r.output, "SHR " + mode + " Mono " + names.shr_path + " created.\n" + "SHR " + mode +
                                " Blended Mono " + names.sh2_path + " created.\n" +
                                "For non-interlaced display, Try Blended Mono file (2 lines blended into 1)\n" +
                                "VOX " + mode + " Mono " + names.vox_path + " created.\n" +
                                "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n" +
                                names.input_path + " successfully processed.\n");
        EXPECT_EQ(dir.files(),
                  (std::set<std::string>{names.input_path, names.shr_path, names.sh2_path, names.vox_path}));
        const Bytes shr = dir.read(names.shr_path), vox = dir.read(names.vox_path), sh2 = dir.read(names.sh2_path);
        for (int y : {0, 57, 199}) {
            expect_line_shows(shr, y, img, 2 * y);
            expect_line_shows(vox, y, img, 2 * y + 1);
            for (int x = 0; x < width; ++x) {
                const int a = static_cast<int>(img.at(x, 2 * y)), b = static_cast<int>(img.at(x, 2 * y + 1));
                const Rgb12 want = a && b ? 0x0FFF : !a && !b ? 0x0000 : 0x0777;
                ASSERT_EQ(screen_pixel(sh2, x, y), want) << "blended line " << y << ", x " << x;
            }
        }
    }
}

TEST(MonoCli, SplitOutputGivesHalfScreensInsteadOfVox) {
    TempDir dir;
    const BmpImage img = mono_picture(320, 400);
    dir.write(names.input_path, img.encode());
    const ProgramRun r = run_in(dir, {"pic.bmp", "S"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "SHR Mode320 Mono " + names.shr_path + " created.\n" + "SHR Mode320 Blended Mono " +
                            names.sh2_path + " created.\n" +
                            "For non-interlaced display, Try Blended Mono file (2 lines blended into 1)\n" +
                            "4HT Mode320 Mono " + names.top_half_path + " created.\n" + "4HB Mode320 Mono " +
                            names.bottom_half_path + " created.\n" + names.input_path + " successfully processed.\n");
    EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, names.shr_path, names.sh2_path, names.top_half_path,
                                                  names.bottom_half_path}));
    const Bytes top = dir.read(names.top_half_path), bottom = dir.read(names.bottom_half_path);
    for (int y : {0, 1, 198, 199}) {
        expect_line_shows(top, y, img, y);
        expect_line_shows(bottom, y, img, 200 + y);
    }
}

// Inputs that end the run with a message, status 1 and no file made.
TEST(MonoCli, BadInputGetsItsMessageAndLeavesNothing) {
    BmpImage big = mono_picture(800, 600);
    Bytes truncated = mono_picture(320, 200).encode();
    truncated.resize(truncated.size() - 100);
    BmpImage rle(320, 200, 8);
    rle.compression = 1;
    Bytes not_bm = mono_picture(320, 200).encode();
    not_bm[0] = 'X';
    Bytes tiny = {'B', 'M', 0, 0};
    // 14 + 0xFFFFFFF6 is 4 in 32 bits: the size must not wrap back to the table.
    Bytes wrapping_info = mono_picture(320, 200).encode();
    EXPECT_EQ(get_le32(&wrapping_info[14]), 40u);
    put_le32(&wrapping_info[14], 0xFFFFFFF6u);
    const struct {
        const char* what;
        Bytes file;
        std::string message;
    } cases[] = {
        {"800 x 600", big.encode(),
         "Unsupported size!\nValid Sizes are 320 x 200, 320 x 400, 640 x 200, and 640 x 400!\n"},
        {"truncated rows", truncated, names.input_path + " Input File error! (or BMP does not exist)\n"},
        {"header cut short", tiny, names.input_path + " Input File error! (or BMP does not exist)\n"},
        {"info header size past 4 GiB", wrapping_info,
         names.input_path + " Input File error! (or BMP does not exist)\n"},
        {"compressed", rle.encode(),
         "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!"},
        {"not BM", not_bm, "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(names.input_path, c.file);
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, c.message);
        EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
    }
}

TEST(MonoCli, MissingInputOrDirectoryIsAnInputError) {
    TempDir dir;
    const std::string folder = build_file_names("folder").input_path;
    std::filesystem::create_directory(dir.path() / folder);
    for (const std::string& name : {build_file_names("nothere").input_path, folder}) {
        SCOPED_TRACE(name);
        const ProgramRun r = run_in(dir, {name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, name + " Input File error! (or BMP does not exist)\n");
    }
    EXPECT_EQ(dir.files(), std::set<std::string>{folder});
}

// Each output that cannot be created, written or closed: the output-error
// message and no file of the stage left, finished ones included.
TEST(MonoCli, FailedOutputLeavesNoFile) {
    const std::string FileNames::*files[] = {&FileNames::shr_path, &FileNames::sh2_path, &FileNames::vox_path,
                                             &FileNames::top_half_path, &FileNames::bottom_half_path};
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        for (const std::string FileNames::*file : files) {
            // With split output the halves replace the VOX field.
            const bool split = file != &FileNames::vox_path;
            SCOPED_TRACE(testing::Message() << "fault kind " << static_cast<int>(kind) << " " << names.*file);
            TempDir dir;
            dir.write(names.input_path, mono_picture(320, 400).encode());
            arm_file_fault(kind, names.*file);
            const ProgramRun r =
                run_in(dir, split ? std::vector<std::string>{"pic.bmp", "S"} : std::vector<std::string>{"pic.bmp"});
            disarm_file_faults();
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, names.input_path + " Output File error!\n");
            EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
        }
    }
}

TEST(MonoCli, UnwritableFolderIsAnOutputError) {
    TempDir dir;
    dir.write(names.input_path, mono_picture(320, 200).encode());
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool can_still_write = BinaryFile::create(dir.file("probe")).is_open();  // root ignores permissions
    if (can_still_write) {
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        std::filesystem::remove(dir.path() / "probe");
        GTEST_SKIP() << "running with rights that ignore folder permissions; covered by the fault seam";
    }
    const ProgramRun r = run_in(dir, {"pic.bmp"});
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, names.input_path + " Output File error!\n");
    EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
}

TEST(MonoCli, OutputNameTakenByAFolderIsAnOutputError) {
    for (const std::string& blocked : {names.shr_path, names.vox_path, names.sh2_path}) {
        SCOPED_TRACE(blocked);
        TempDir dir;
        dir.write(names.input_path, mono_picture(640, 400).encode());
        std::filesystem::create_directory(dir.path() / blocked);
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, names.input_path + " Output File error!\n");
        EXPECT_EQ(dir.files(), (std::set<std::string>{names.input_path, blocked}));
    }
}

TEST(MonoCli, NamesFollowTheExtensionCut) {
    const struct {
        const char* argument;
        const char* input;
        const char* base;
    } cases[] = {{"Pic.BMP", "Pic.bmp", "Pic"}, {"a.bak", "a.bmp", "a"}, {"pic", "pic.bmp", "pic"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        TempDir dir;
        const FileNames n = build_file_names(c.base);
        dir.write(n.input_path, mono_picture(320, 200).encode());
        const ProgramRun r = run_in(dir, {c.argument});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output,
                  "SHR Mode320 Mono " + n.shr_path + " created.\n" + n.input_path + " successfully processed.\n");
        EXPECT_TRUE(dir.exists(n.shr_path));
    }
}

// On a case-sensitive file system "PIC.BMP" may exist where the rule's
// "PIC.bmp" does not: the name as typed is read, the outputs keep the rule's
// names. Where the file system ignores case the rule's name finds the file.
TEST(MonoCli, InputNameAsTypedWhenOnlyItsCaseDiffers) {
    const FileNames n = build_file_names("PIC");
    const std::string other_case = n.input_path == "PIC.bmp" ? "PIC.BMP" : "PIC.bmp";
    TempDir dir;
    dir.write(other_case, mono_picture(320, 200).encode());
    const std::string read = dir.exists(n.input_path) ? n.input_path : other_case;
    const ProgramRun r = run_in(dir, {other_case});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "SHR Mode320 Mono " + n.shr_path + " created.\n" + read + " successfully processed.\n");
    EXPECT_TRUE(dir.exists(n.shr_path));
}

// The rule's name wins when it exists, and a name that differs in more than
// case is never read in its place.
TEST(MonoCli, RuleNameWinsAndOtherNamesAreNotTried) {
    const FileNames n = build_file_names("pic");
    {
        TempDir dir;
        dir.write(n.input_path, mono_picture(320, 200).encode());
        const std::string typed = n.input_path == "pic.bmp" ? "pic.BMP" : "pic.bmp";
        if (!dir.exists(typed)) dir.write(typed, Bytes{'n', 'o'});
        const ProgramRun r = run_in(dir, {typed});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output,
                  "SHR Mode320 Mono " + n.shr_path + " created.\n" + n.input_path + " successfully processed.\n");
    }
    for (const char* typed : {"pic", "pic.bak"}) {
        SCOPED_TRACE(typed);
        TempDir dir;
        dir.write(typed, mono_picture(320, 200).encode());
        const ProgramRun r = run_in(dir, {typed});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, n.input_path + " Input File error! (or BMP does not exist)\n");
    }
}

}  // namespace tavelin::test
