// 16-colour pictures as one-palette 320-mode screens, run through the stage
// itself so that its result, files and messages can be checked on their own.
#include <gtest/gtest.h>

#include <functional>

#include "color/ega_snap.h"
#include "convert/palette320/sixteen_color_stage.h"
#include "core/file_names.h"
#include "file/binary_file.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/screen_difference.h"
#include "tests/support/stage_run.h"
#include "tests/support/temp_dir.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

using R = ConversionResult;

// Pixel value of (x, y): scrambled so that neighbouring pixels and lines differ
// and no two lines of a picture are alike.
std::uint32_t scrambled_pixel(int x, int y) {
    // Unsigned arithmetic wraps by definition, so a given position has the same value on every
    // run. The shifts fold high bits down into the four that are kept.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 15;
}

// Entry i has red i, green 15 - i and blue 7i mod 16 in its top four bits, and
// different low bits that the screen must drop.
std::uint32_t table_color(std::uint32_t i) {
    // Entry 3, for example, has red 0x33, green 0xC9 and blue 0x5C, because 15 - 3 = 12 and 21 mod
    // 16 = 5. The formula holds for i from 0 to 15 only; above that 15 - i wraps round.
    return (i << 20 | 0x03u << 16) | ((15 - i) << 12 | 0x09u << 8) | ((i * 7 % 16) << 4 | 0x0Cu);
}

BmpImage sixteen_color_picture(int width, int height) {
    BmpImage img(width, height, 4);
    // All 16 entries are filled, because the tail check compares every slot of a palette with an
    // entry of this table.
    for (std::uint32_t i = 0; i < 16; ++i) img.palette.push_back(table_color(i));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = scrambled_pixel(x, y);
    return img;
}

Rgb12 truncated(std::uint32_t rgb) {
    // Drops the low four bits of each channel without rounding: 0x33C95C becomes 0x3C5.
    return static_cast<Rgb12>((rgb >> 20 & 0xF) << 8 | (rgb >> 12 & 0xF) << 4 | (rgb >> 4 & 0xF));
}

// The part after the pixels: 200 control bytes of 0 (320 mode, palette 0), 56
// zero bytes and the same palette 16 times.
void expect_single_palette_tail(const Bytes& screen, const std::vector<Rgb12>& palette) {
    // The loops below index up to the last byte, so the size has to be settled first. A failed
    // ASSERT leaves only this helper; the calling test carries on with its next check.
    ASSERT_EQ(screen.size(), 32768u);
    for (std::size_t i = 32000; i < 32256; ++i) ASSERT_EQ(screen[i], 0) << "offset " << i;
    for (std::size_t p = 0; p < 16; ++p)
        for (std::size_t c = 0; c < 16; ++c)
            ASSERT_EQ(color_word_at(screen, 32256 + 32 * p + 2 * c), palette[c]) << "palette " << p << ", colour " << c;
}

std::vector<Rgb12> truncated_palette(const BmpImage& img) {
    std::vector<Rgb12> words;
    for (std::uint32_t rgb : img.palette) words.push_back(truncated(rgb));
    return words;
}

// Screen line y holds picture line picture_line(y); output pixel x is picture
// pixel 2x when the picture is 640 wide.
void expect_screen_shows(const Bytes& screen, const BmpImage& img, const std::function<int(int)>& picture_line) {
    // The step is 1 for a 320-wide picture and 2 for a 640-wide one, whose odd columns are
    // skipped. Slots are compared with pixel values directly, which works because the colour table
    // is copied to the palette in its own order.
    const int step = img.width / 320;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(static_cast<std::uint32_t>(screen_slot(screen, x, y)), img.at(step * x, picture_line(y)))
                << "screen line " << y << " should be picture line " << picture_line(y) << ", x " << x;
}

}  // namespace

TEST(SixteenColorStage, EachSizeGivesItsScreens) {
    using Path = std::string FileNames::*;
    // A pointer to a member lets the table below name an output file before any run, and so any
    // actual path, exists.
    struct Output {
        Path path;
        std::function<int(int)> picture_line;
    };
    const auto same = [](int y) { return y; };
    const auto even = [](int y) { return 2 * y; };
    const auto odd = [](int y) { return 2 * y + 1; };
    const auto lower = [](int y) { return 200 + y; };
    const std::string vertical = "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";
    const std::string horizontal = "Horizontal Resolution reduced from 640 to 320 (lossy)\n";
    // Split output matters only at 400 lines. There the SHR file shows the even lines either way,
    // but the two half files take the place of the VOX file, and the message about reduced
    // vertical resolution is not printed.
    const struct {
        int width, height, split;
        std::vector<Output> outputs;
        std::vector<std::string> lines;  // "SHR", "VOX", "4HT", "4HB" or a fixed line
    } cases[] = {
        {320, 200, 0, {{&FileNames::shr_path, same}}, {"SHR"}},
        {640, 200, 0, {{&FileNames::shr_path, same}}, {"SHR", horizontal}},
        {320, 200, 1, {{&FileNames::shr_path, same}}, {"SHR"}},  // split output cleared
        {640, 200, 1, {{&FileNames::shr_path, same}}, {"SHR", horizontal}},
        {320, 400, 0, {{&FileNames::shr_path, even}, {&FileNames::vox_path, odd}}, {"SHR", "VOX", vertical}},
        {640, 400, 0, {{&FileNames::shr_path, even}, {&FileNames::vox_path, odd}}, {"SHR", "VOX", vertical, horizontal}},
        {320,
         400,
         1,
         {{&FileNames::shr_path, even}, {&FileNames::top_half_path, same}, {&FileNames::bottom_half_path, lower}},
         {"SHR", "4HT", "4HB"}},
        {640,
         400,
         1,
         {{&FileNames::shr_path, even}, {&FileNames::top_half_path, same}, {&FileNames::bottom_half_path, lower}},
         {"SHR", "4HT", "4HB", horizontal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", split output " << c.split);
        StageRun s;
        const BmpImage img = sixteen_color_picture(c.width, c.height);
        s.write_input(img.encode());
        s.run.settings.half_screens = c.split;
        ASSERT_EQ(convert_16_color(s.run, s.run.source), converted);
        EXPECT_EQ(s.run.settings.half_screens, c.split);  // the stage changes no setting

        const FileNames& n = s.run.names;
        std::string messages;
        // The four short names stand for lines that contain a path known only once the run is set
        // up; anything else is added as it stands. Joining them in table order makes the
        // comparison check the order of the messages too.
        for (const std::string& line : c.lines) {
            if (line == "SHR") messages += "SHR Mode320 Color SinglePalette " + n.shr_path + " created.\n";
            else if (line == "VOX") messages += "VOX Mode320 Color SinglePalette " + n.vox_path + " created.\n";
            else if (line == "4HT") messages += "4HT Mode320 Color SinglePalette " + n.top_half_path + " created.\n";
            else if (line == "4HB") messages += "4HB Mode320 Color SinglePalette " + n.bottom_half_path + " created.\n";
            else messages += line;
        }
        EXPECT_EQ(s.output(), messages);

        std::set<std::string> want_files;
        // The same table entries give the set of expected files and drive the content checks
        // below. A stray file, such as a VOX file beside the two halves, fails the comparison of
        // the set.
        for (const Output& o : c.outputs) want_files.insert(n.*o.path);
        EXPECT_TRUE(s.only(want_files));
        for (const Output& o : c.outputs) {
            SCOPED_TRACE(n.*o.path);
            const Bytes screen = s.read(n.*o.path);
            // Each output of one run must carry the same palette, as all of them come from the
            // single colour table of the picture.
            expect_single_palette_tail(screen, truncated_palette(img));
            expect_screen_shows(screen, img, o.picture_line);
        }
    }
}

// The 32000 pixel bytes of a 320 x 200 picture are its rows in reverse file order.
TEST(SixteenColorStage, SmallPictureRowsAreCopiedBottomUp) {
    StageRun s;
    const Bytes bmp = sixteen_color_picture(320, 200).encode();
    s.write_input(bmp);
    ASSERT_EQ(convert_16_color(s.run, s.run.source), converted);
    const Bytes shr = s.read(s.run.names.shr_path);
    ASSERT_EQ(shr.size(), 32768u);
    // File header, info header and 16 table entries of four bytes come before the pixels, so the
    // rows start at byte 118.
    const std::size_t pixels = 14 + 40 + 64;
    for (std::size_t y = 0; y < 200; ++y)
        for (std::size_t b = 0; b < 160; ++b)
            ASSERT_EQ(shr[y * 160 + b], bmp[pixels + (199 - y) * 160 + b]) << "line " << y << ", byte " << b;
}

TEST(SixteenColorStage, PaletteWordsKeepTheTopFourBitsOfEachChannel) {
    StageRun s;
    BmpImage img = sixteen_color_picture(320, 200);
    img.palette[0] = 0x000000;
    // The blue value tells truncation from rounding: 0x1F must become 1, where rounding would make
    // it 2.
    img.palette[5] = 0xFFE01F;  // red 0xFF, green 0xE0, blue 0x1F
    img.palette[15] = 0xFFFFFF;
    s.write_input(img.encode());
    ASSERT_EQ(convert_16_color(s.run, s.run.source), converted);
    const Bytes shr = s.read(s.run.names.shr_path);
    ASSERT_EQ(shr.size(), 32768u);
    for (std::size_t p = 0; p < 16; ++p) {
        const std::size_t palette = 32256 + 32 * p;
        // Entry 5 lies 10 bytes into its palette and is stored low byte first. Its word 0x0FE1
        // therefore has green and blue in the first byte and red in the second.
        EXPECT_EQ(shr[palette + 10], 0xE1) << "palette " << p;
        EXPECT_EQ(shr[palette + 11], 0x0F) << "palette " << p;
        EXPECT_EQ(shr[palette + 0], 0x00);
        EXPECT_EQ(shr[palette + 1], 0x00);
        EXPECT_EQ(shr[palette + 30], 0xFF);
        EXPECT_EQ(shr[palette + 31], 0x0F);
    }
}

TEST(SixteenColorStage, EgaSnapRewritesTheTableBeforeTruncation) {
    BmpImage img = sixteen_color_picture(320, 400);
    // Entries 1 to 4 lie close to the points where the nearest level changes. Red switches from
    // 170 to 255 between 223 and 224, but green and blue already do so between 212 and 213.
    img.palette[1] = 0xDCDCDC;  // 220 in each channel: red 170, green and blue 255
    img.palette[2] = 0xDFD4D5;  // red 223, green 212, blue 213: 170, 170, 255
    img.palette[3] = 0xE0D5D4;  // red 224, green 213, blue 212: 255, 255, 170
    img.palette[4] = 0x2A2B7F;  // 0, 85, 85
    for (int snap : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "ega_snap " << snap);
        StageRun s;
        s.write_input(img.encode());
        s.run.settings.ega_snap = static_cast<std::int16_t>(snap);
        // With split output a 400-line picture gives three files, so the rewritten table is
        // checked in each of them.
        s.run.settings.half_screens = true;
        ASSERT_EQ(convert_16_color(s.run, s.run.source), converted);
        for (const std::string* path :
             {&s.run.names.shr_path, &s.run.names.top_half_path, &s.run.names.bottom_half_path}) {
            SCOPED_TRACE(*path);
            const Bytes screen = s.read(*path);
            std::vector<Rgb12> want = truncated_palette(img);
            if (snap == 1) {
                for (std::size_t i = 0; i < 16; ++i) {
                    const std::uint32_t rgb = img.palette[i];
                    const auto& ega = ega_palette_64[static_cast<std::size_t>(
                        nearest_ega_color(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                          static_cast<std::uint8_t>(rgb)))];
                    // The snapped colour goes through the same truncation as an unsnapped one, so
                    // the levels 0, 85, 170 and 255 end up as 0, 5, A and F.
                    want[i] = truncated(static_cast<std::uint32_t>(ega[0] << 16 | ega[1] << 8 | ega[2]));
                }
                // The loop above relies on nearest_ega_color, so these fixed words pin down four
                // results independently of it. Entry 1 snaps to 170, 255, 255 and is cut to A, F,
                // F.
                EXPECT_EQ(want[1], 0x0AFF);
                EXPECT_EQ(want[2], 0x0AAF);
                EXPECT_EQ(want[3], 0x0FFA);
                EXPECT_EQ(want[4], 0x0055);
            }
            expect_single_palette_tail(screen, want);
        }
        // Snapping changes the table only. Pixels keep their slot numbers, even where two entries
        // end up with the same colour.
        expect_screen_shows(s.read(s.run.names.top_half_path), img, [](int y) { return y; });
    }
}

// A longer info header, a shorter colour table and a gap before the pixels
// give the screen of the plain file with the same colours.
TEST(SixteenColorStage, HeaderVariantsGiveTheSameScreen) {
    BmpImage plain = sixteen_color_picture(320, 200);
    // Pixel values are brought down to 0 to 11, so the variants with a 12-entry table have no
    // pixel that points past its end.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) plain.at(x, y) %= 12;
    for (std::size_t i = 12; i < 16; ++i) plain.palette[i] = 0;  // a 12-entry table leaves these black
    StageRun reference;
    reference.write_input(plain.encode());
    ASSERT_EQ(convert_16_color(reference.run, reference.run.source), converted);
    const Bytes want = reference.read(reference.run.names.shr_path);

    const struct {
        const char* what;
        // In a BMP header a count of 0 colours used means the full table for the depth, here 16
        // entries.
        std::uint32_t info_size, colors_used, gap;
    } cases[] = {
        {"124-byte info header", 124, 0, 0},
        {"12 colours used", 40, 12, 0},
        {"gap before the pixels", 40, 0, 21},
        {"all three", 124, 12, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every variant starts from a fresh copy of the plain picture and changes only how the
        // file is laid out, never its pixels or colours. The screen of the plain file can
        // therefore serve as the expected result for all four.
        BmpImage img = plain;
        img.info_size = c.info_size;
        img.colors_used = c.colors_used;
        img.gap_before_pixels = c.gap;
        StageRun s;
        s.write_input(img.encode());
        ASSERT_EQ(convert_16_color(s.run, s.run.source), converted);
        EXPECT_EQ(first_screen_difference(want, s.read(s.run.names.shr_path)), "");
    }
}

TEST(SixteenColorStage, TruncatedInputIsAnInputErrorAndLeavesNoFile) {
    // The cuts fall in different parts of the file. The first leaves five of the 16 table entries;
    // the third leaves 100 of the 320 bytes in the first row of a 640-wide picture.
    const struct {
        const char* what;
        int width, height, split;
        std::size_t keep;  // bytes of the file left; 0 cuts only the last byte
    } cases[] = {
        {"inside the colour table", 320, 200, 0, 14 + 40 + 20},
        {"inside the last row", 320, 200, 0, 0},
        {"inside the first row", 640, 400, 1, 14 + 40 + 64 + 100},
        {"inside the last row, fields", 320, 400, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun s;
        Bytes bytes = sixteen_color_picture(c.width, c.height).encode();
        // No case wants an empty file, so 0 is free to mean that just the last byte goes.
        bytes.resize(c.keep == 0 ? bytes.size() - 1 : c.keep);
        s.write_input(bytes);
        s.run.settings.half_screens = c.split;
        EXPECT_EQ(convert_16_color(s.run, s.run.source), ended(R::result_input_error));
        EXPECT_EQ(s.output(), "");
        EXPECT_TRUE(s.only({}));
    }

    // The whole program names the input in its message.
    TempDir dir;
    Bytes bytes = sixteen_color_picture(320, 200).encode();
    // Rows are 160 bytes long, so 300 bytes take away the last row of the file and most of the one
    // before it.
    bytes.resize(bytes.size() - 300);
    const FileNames names = build_file_names("pic");
    dir.write(names.input_path, bytes);
    const ProgramRun r = run_in(dir, {"pic.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, names.input_path + " Input File error! (or BMP does not exist)\n");
    // The stage tests above look only at what the stage leaves; here the folder of a whole program
    // run must hold its input and nothing else.
    EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
}

// Any output that cannot be created, written or closed: the output error, no
// message and none of the stage's files left, finished ones included.
TEST(SixteenColorStage, FailedOutputLeavesNoFile) {
    // The cases reach the three moments at which an output can fail, and both ways of dividing a
    // 400-line picture. Where several files are written, a fault on one of them must also undo the
    // others.
    const struct {
        const char* what;
        int width, height, split;
        FileFault kind;
        const std::string FileNames::*file;
    } cases[] = {
        {"SHR not created", 320, 200, 0, FileFault::create, &FileNames::shr_path},
        {"VOX not created", 320, 400, 0, FileFault::create, &FileNames::vox_path},
        {"4HT not created", 640, 400, 1, FileFault::create, &FileNames::top_half_path},
        {"4HB not created", 320, 400, 1, FileFault::create, &FileNames::bottom_half_path},
        {"SHR write", 640, 200, 0, FileFault::write, &FileNames::shr_path},
        {"a write to the 4HB file", 320, 400, 1, FileFault::write, &FileNames::bottom_half_path},
        {"SHR not closed", 320, 400, 0, FileFault::close, &FileNames::shr_path},
        {"VOX not closed", 320, 400, 0, FileFault::close, &FileNames::vox_path},
        {"4HB not closed", 320, 400, 1, FileFault::close, &FileNames::bottom_half_path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case keeps its files and messages apart from those of the case
        // before.
        StageRun s;
        s.write_input(sixteen_color_picture(c.width, c.height).encode());
        s.run.settings.half_screens = c.split;
        arm_file_fault(c.kind, s.run.names.*c.file);
        EXPECT_EQ(s.call(convert_16_color), ended(R::result_output_error));
        // No created line may appear even for files that were completed before the fault, so the
        // messages have to wait until every output has been closed.
        EXPECT_EQ(s.output(), "");
        EXPECT_TRUE(s.only({}));
    }
}

// Pictures the stage does not take: nothing is created and split output is
// cleared whenever the height is not 400, whatever the outcome.
TEST(SixteenColorStage, DeclinedPicturesCreateNothing) {
    // The default size is one the stage accepts, so the depth alone decides the answer in these
    // cases.
    auto with_depth = [](int bits, int width = 320, int height = 200) {
        BmpImage img(width, height, bits);
        img.palette = {0x102030, 0xFFFFFF};
        return img.encode();
    };
    // The change is made to the encoded bytes of an acceptable picture, so each case differs from
    // it in one header field. In a BMP file the info header size is at byte 14, the number of
    // planes at 26 and the compression at 30.
    auto patched = [](std::function<void(Bytes&)> patch) {
        Bytes b = sixteen_color_picture(320, 200).encode();
        patch(b);
        return b;
    };
    BmpImage top_down = sixteen_color_picture(320, 200);
    // BMP marks this row order with a negative height. The picture is otherwise one the stage
    // takes, and the refusal counts as a bad size, not as a foreign format.
    top_down.top_down = true;
    // Two kinds of refusal must be kept apart. A file of another format or depth is not the
    // stage's own, whereas a plain 4-bit picture of an unsupported size ends the run with an
    // error.
    const struct {
        const char* what;
        Bytes file;
        StageAnswer result;
    } cases[] = {
        {"8 bits", with_depth(8), StageAnswer::not_mine()},
        {"8 bits, 400 lines", with_depth(8, 320, 400), StageAnswer::not_mine()},
        {"1 bit", with_depth(1), StageAnswer::not_mine()},
        {"24 bits", with_depth(24), StageAnswer::not_mine()},
        {"compressed", patched([](Bytes& b) { put_le32(&b[30], 2); }), StageAnswer::not_mine()},
        {"two planes", patched([](Bytes& b) { put_le16(&b[26], 2); }), StageAnswer::not_mine()},
        {"not BM", patched([](Bytes& b) { b[0] = 'M'; }), StageAnswer::not_mine()},
        {"12-byte info header", patched([](Bytes& b) { put_le32(&b[14], 12); }), StageAnswer::not_mine()},
        {"800 x 600", sixteen_color_picture(800, 600).encode(), ended(R::result_bad_size)},
        {"320 x 240", sixteen_color_picture(320, 240).encode(), ended(R::result_bad_size)},
        {"400 x 400", sixteen_color_picture(400, 400).encode(), ended(R::result_bad_size)},
        {"top-down 320 x 200", top_down.encode(), ended(R::result_bad_size)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun s;
        s.write_input(c.file);
        s.run.settings.half_screens = true;
        EXPECT_EQ(convert_16_color(s.run, s.run.source), c.result);
        EXPECT_TRUE(s.run.settings.half_screens);  // the stage changes no setting
        EXPECT_EQ(s.output(), "");
        EXPECT_TRUE(s.only({}));
    }

    // Without any input the answer is an input error, and the folder must be completely empty,
    // which is why its files are listed directly.
    StageRun missing;
    EXPECT_EQ(convert_16_color(missing.run, missing.run.source), ended(R::result_input_error));
    EXPECT_TRUE(missing.dir.files().empty());
}

}  // namespace tavelin::test
