// The 3200-colour stage on whole pictures: files, messages, declines, failures.
#include "convert/color3200/color3200_stage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "file/binary_file.h"
#include "write/file_bytes.h"
#include "write/output_writer.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/stage_run.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

using R = ConversionResult;

// Names without the run's directory, for only(), read() and dir.write(). Messages and armed faults
// use the paths in b.run.names instead.
const FileNames local = build_file_names("pic");

struct Mode3200Run : StageRun {
    Mode3200Run() {
        // Quantized with every threshold 0: a line of at most 16 colours keeps
        // their top nibbles exactly.
        run.settings.mode3200_quantize = true;
    }
    // Settings and input must be in place before this call, since it runs the whole stage.
    StageAnswer convert() { return call(convert_3200); }
};

// Keeps the top four bits of each channel and drops the rest: 0x64C81E becomes 0x6C1.
Rgb12 nibbles_of(std::uint32_t rgb) {
    return static_cast<Rgb12>(((rgb >> 12) & 0xF00) | ((rgb >> 8) & 0x0F0) | ((rgb >> 4) & 0x00F));
}

// 8-bit 320 x 200: line y uses the sixteen table colours 16 (y % 16) + k,
// in bands of 20 pixels.
BmpImage banded_256(int width = 320, int height = 200) {
    BmpImage img(width, height, 8);
    // Red is the low nibble of the index, so the sixteen entries of one block all differ. The low
    // nibbles are 7 and must vanish in the result: entry 35 is 0x3727F7 and shows as 0x32F.
    for (int i = 0; i < 256; ++i)
        img.palette.push_back(
            static_cast<std::uint32_t>(((i % 16) << 20) | (((i / 16) % 16) << 12) | (((i * 5) % 16) << 4) | 0x070707));
    // Lines next to each other take different blocks of the table, so the even and odd lines of a
    // 400-line picture give different files. At width 640 the bands start again at x 320.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = static_cast<std::uint32_t>((x / 20) % 16 + 16 * (y % 16));
    return img;
}

// 24-bit 640 x 400: red by 40-pixel bands, green by line, blue by the
// parity of x, so every used line has 16 colours, merged or not.
BmpImage banded_true_color() {
    BmpImage img(640, 400, 24);
    // The two blue values make pixel merging visible: the left pixel alone has blue nibble 2,
    // while 0x20 and 0x64 average to 0x42, nibble 4.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            img.at(x, y) = static_cast<std::uint32_t>((((x / 40) % 16) << 20) | (((y * 37) & 0xFF) << 8) |
                                                      (x % 2 == 0 ? 0x20 : 0x64));
    return img;
}

// Works channel by channel so that no carry reaches the next one, and rounds halves up: 1 and 2
// give 2.
std::uint32_t average(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1) >> 1) << shift;
    return out;
}

// Colour that pixel x of line n of a 640 x 400 picture's file should show,
// by the merge rules. odd: the .VO3 file.
Rgb12 expected_wide(const BmpImage& img, int merge, bool odd, int x, int n) {
    auto source = [&](int px) {
        if (merge == 0) return img.at(px, odd ? 2 * n + 1 : 2 * n);
        // Merged: the odd line arrives first and both files get the merged line.
        const std::uint32_t first = img.at(px, 2 * n + 1);
        return merge == 3 || merge == 4 ? average(img.at(px, 2 * n), first) : first;
    };
    // Lines are averaged before columns, and as each step rounds, the order counts: 1, 1 above 0,
    // 2 gives 2 this way and 1 the other way round. Without pixel merging the left pixel of the
    // pair is taken and the right one dropped.
    const std::uint32_t c = merge == 2 || merge == 4 ? average(source(2 * x), source(2 * x + 1)) : source(2 * x);
    return nibbles_of(c);
}

// The preview pixel at (x, row from the top) as 0x0RGB, checking the
// channels are 4-bit levels times 16.
Rgb12 preview_pixel(const Bytes& dib, int width, int height, int x, int y) {
    // Rows are stored from the bottom up after the 54 header bytes. No padding is needed as 960
    // and 1920 bytes are multiples of four. At 320 x 200, pixel (0, 199) is at 54 and pixel (0, 0)
    // at 191094.
    const std::size_t at = 54 + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
    // at() throws on a short file before the unchecked reads below touch the same three bytes. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(dib.at(at + c) % 16, 0);
    return static_cast<Rgb12>(((dib[at + 2] / 16) << 8) | ((dib[at + 1] / 16) << 4) | (dib[at] / 16));
}

void expect_preview_header(const Bytes& dib, std::uint32_t width, std::uint32_t height) {
    // This must end the function on a short file, as the checks below index up to byte 37 without
    // a test. It ends only this helper, not the calling test.
    ASSERT_GE(dib.size(), 54u);
    EXPECT_EQ(dib[0], 'B');
    EXPECT_EQ(dib[1], 'M');
    EXPECT_EQ(get_le32(&dib[2]), dib.size());
    EXPECT_EQ(get_le32(&dib[10]), 54u);
    EXPECT_EQ(get_le32(&dib[18]), width);
    // A positive height means rows from the bottom up, the order preview_pixel counts on.
    EXPECT_EQ(get_le32(&dib[22]), height);
    EXPECT_EQ(get_le16(&dib[28]), 24);
    EXPECT_EQ(get_le32(&dib[34]), dib.size() - 54);
}

}  // namespace

TEST(Color3200Stage, EightBitPictureGivesOneFileAndItsPreview) {
    // The picture has colour, so both values of skip_greyscale must give the same files and
    // messages.
    for (std::int16_t skip : {0, 1}) {
        SCOPED_TRACE(skip);
        Mode3200Run b;
        const BmpImage img = banded_256();
        b.write_input(img);
        b.run.settings.skip_greyscale = skip;
        EXPECT_EQ(b.convert(), converted);
        EXPECT_EQ(b.output(), "Mode3200 Brooks Format " + b.run.names.sh3_path + " created.\n" + "Windows DIB " +
                                  b.run.names.dib_path + " created.\n");
        ASSERT_TRUE(b.only({local.sh3_path, local.dib_path}));
        const Bytes sh3 = b.read(local.sh3_path);
        const Bytes dib = b.read(local.dib_path);
        // Each of the 200 lines takes 160 bytes of pixels, two to a byte, and 32 bytes of palette:
        // 200 x 192 = 38400. The preview is 54 + 320 x 200 x 3 = 192054 bytes.
        ASSERT_EQ(sh3.size(), 38400u);
        ASSERT_EQ(dib.size(), 192054u);
        expect_preview_header(dib, 320, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // The file is checked against the source and the preview against the file, so an
                // error common to both outputs still shows.
                const Rgb12 shown = mode3200_pixel(sh3, x, y);
                ASSERT_EQ(shown, nibbles_of(img.palette[img.at(x, y)])) << "x " << x << ", y " << y;
                ASSERT_EQ(preview_pixel(dib, 320, 200, x, y), shown) << "x " << x << ", y " << y;
            }
    }
}

TEST(Color3200Stage, TrueColourFourHundredLinesUnderEachMerge) {
    const BmpImage img = banded_true_color();
    const Bytes encoded = img.encode();
    for (int merge : {0, 2, 3, 4}) {
        SCOPED_TRACE(merge);
        Mode3200Run b;
        b.write_input(encoded);
        // The numbers are those expected_wide tests for, so this mapping and its conditions must
        // change together.
        b.run.settings.mode3200_merge = merge == 0   ? MergeMode::none
                                        : merge == 2 ? MergeMode::pixel_pairs
                                        : merge == 3 ? MergeMode::line_pairs
                                                     : MergeMode::both;
        EXPECT_EQ(b.convert(), converted);
        std::string messages;
        // When both merges are on, the line message comes before the pixel message, and both come
        // before any file is reported.
        if (merge == 3 || merge == 4) messages += "Merging scanline pairs...\n";
        if (merge == 2 || merge == 4) messages += "Merging pixel pairs...\n";
        messages += "Mode3200 Brooks Format " + b.run.names.sh3_path + " created.\n" + "Mode3200 Brooks Format " +
                    b.run.names.vo3_path + " created.\n" +
                    "Horizontal Resolution reduced from 640 to 320 (lossy).\n"
                    "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n"
                    "Windows DIB " +
                    b.run.names.dib_path + " created.\n";
        EXPECT_EQ(b.output(), messages);
        ASSERT_TRUE(b.only({local.sh3_path, local.vo3_path, local.dib_path}));
        const Bytes sh3 = b.read(local.sh3_path), vo3 = b.read(local.vo3_path), dib = b.read(local.dib_path);
        ASSERT_EQ(sh3.size(), 38400u);
        ASSERT_EQ(vo3.size(), 38400u);
        ASSERT_EQ(dib.size(), 768054u);
        expect_preview_header(dib, 640, 400);
        if (merge == 0) EXPECT_NE(sh3, vo3);
        else EXPECT_EQ(sh3, vo3);
        for (int n = 0; n < 200; ++n)
            for (int x = 0; x < 320; ++x) {
                const Rgb12 even = mode3200_pixel(sh3, x, n), odd = mode3200_pixel(vo3, x, n);
                ASSERT_EQ(even, expected_wide(img, merge, false, x, n)) << "x " << x << ", line " << n;
                ASSERT_EQ(odd, expected_wide(img, merge, true, x, n)) << "x " << x << ", line " << n;
                // The preview keeps the source size: each file pixel fills two columns, with the
                // .SH3 line on row 2n and the .VO3 line on row 2n + 1.
                for (int half : {0, 1}) {
                    ASSERT_EQ(preview_pixel(dib, 640, 400, 2 * x + half, 2 * n), even) << "x " << x << ", line " << n;
                    ASSERT_EQ(preview_pixel(dib, 640, 400, 2 * x + half, 2 * n + 1), odd)
                        << "x " << x << ", line " << n;
                }
            }
    }
}

TEST(Color3200Stage, MergeHasNoEffectOnEightBitPictures) {
    Mode3200Run b;
    b.write_input(banded_256(640, 400));
    b.run.settings.mode3200_merge = MergeMode::both;
    EXPECT_EQ(b.convert(), converted);
    EXPECT_EQ(b.run.settings.mode3200_merge, MergeMode::both);  // the stage changes no setting
    EXPECT_EQ(b.output().find("Merging"), std::string::npos);
    const Bytes sh3 = b.read(local.sh3_path), vo3 = b.read(local.vo3_path);
    EXPECT_NE(sh3, vo3);
    const BmpImage img = banded_256(640, 400);
    for (int x : {0, 11, 319})
        for (int n : {0, 7, 199}) {
            EXPECT_EQ(mode3200_pixel(sh3, x, n), nibbles_of(img.palette[img.at(2 * x, 2 * n)]));
            EXPECT_EQ(mode3200_pixel(vo3, x, n), nibbles_of(img.palette[img.at(2 * x, 2 * n + 1)]));
        }
}

TEST(Color3200Stage, DeclinedPicturesLeaveAnExistingPreviewAlone) {
    struct Case {
        const char* what;
        int bits, width, height;
        StageAnswer result;
    };
    // A size that fits in one direction only has its own result, apart from sizes that fit neither
    // layout. A bit depth the stage does not handle gives not_mine, even at 320 x 200.
    const Case cases[] = {
        {"8-bit 640 x 200", 8, 640, 200, ended(R::result_no_3200_size)},
        {"8-bit 320 x 400", 8, 320, 400, ended(R::result_no_3200_size)},
        {"24-bit 640 x 200", 24, 640, 200, ended(R::result_no_3200_size)},
        {"24-bit 320 x 400", 24, 320, 400, ended(R::result_no_3200_size)},
        {"24-bit 800 x 600", 24, 800, 600, ended(R::result_bad_size)},
        {"8-bit 320 x 240", 8, 320, 240, ended(R::result_bad_size)},
        {"4-bit 320 x 200", 4, 320, 200, StageAnswer::not_mine()},
        {"32-bit 320 x 200", 32, 320, 200, StageAnswer::not_mine()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run with and without an old preview, a decline that creates, empties or deletes the file
        // shows up in one of the two.
        for (bool existing : {false, true}) {
            Mode3200Run b;
            b.write_input(BmpImage(c.width, c.height, c.bits));
            if (existing) b.dir.write(local.dib_path, {'o', 'l', 'd'});
            b.run.settings.mode3200_merge = MergeMode::line_pairs;
            EXPECT_EQ(b.convert(), c.result);
            EXPECT_EQ(b.run.settings.mode3200_merge, MergeMode::line_pairs);  // left as asked
            EXPECT_EQ(b.output(), "");
            if (existing) {
                EXPECT_TRUE(b.only({local.dib_path}));
                EXPECT_EQ(b.read(local.dib_path), (Bytes{'o', 'l', 'd'}));
            } else {
                EXPECT_TRUE(b.only({}));
            }
        }
    }
}

TEST(Color3200Stage, HeaderVariantsThatAreNotTaken) {
    struct Case {
        const char* what;
        StageAnswer result;
        void (*change)(BmpImage&);
    };
    // Both start from the 8-bit 320 x 200 picture that the stage otherwise converts, so the
    // changed field alone decides the answer.
    const Case cases[] = {
        {"compressed", StageAnswer::not_mine(), [](BmpImage& i) { i.compression = 1; }},
        {"top-down", ended(R::result_bad_size), [](BmpImage& i) { i.top_down = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mode3200Run b;
        BmpImage img = banded_256();
        c.change(img);
        b.write_input(img);
        EXPECT_EQ(b.convert(), c.result);
        EXPECT_TRUE(b.only({}));
    }
}

TEST(Color3200Stage, HalfScreensHandFourHundredLinesOnAndLeaveTwoHundredAlone) {
    Mode3200Run tall;
    tall.write_input(banded_true_color());
    tall.run.settings.half_screens = true;
    // With half_screens set, a 400-line picture must be passed on before anything is printed or
    // written.
    EXPECT_EQ(tall.convert(), StageAnswer::not_mine());
    EXPECT_EQ(tall.output(), "");
    EXPECT_TRUE(tall.only({}));

    // A 200-line picture is converted as usual under the same setting.
    Mode3200Run small;
    small.write_input(banded_256());
    small.run.settings.half_screens = true;
    EXPECT_EQ(small.convert(), converted);
    EXPECT_TRUE(small.only({local.sh3_path, local.dib_path}));
}

TEST(Color3200Stage, EgaSnapActsOnTheTableAndOnTrueColourRows) {
    // (100, 200, 30) snaps to (85, 170, 0).
    for (int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        Mode3200Run b;
        BmpImage img(320, 200, bits);
        // The 8-bit picture holds the colour in its table alone and the 24-bit one in every pixel,
        // so both paths of the snap are met.
        if (bits == 8) {
            img.palette = {0x64C81E};
        } else {
            for (auto& p : img.pixels) p = 0x64C81E;
        }
        b.write_input(img);
        b.run.settings.ega_snap = true;
        ASSERT_EQ(b.convert(), converted);
        const Bytes sh3 = b.read(local.sh3_path);
        // 85 is 0x55 and 170 is 0xAA, hence 0x5A0. Without the snap the colour would show as
        // 0x6C1.
        EXPECT_EQ(mode3200_pixel(sh3, 0, 0), 0x5A0);
        EXPECT_EQ(mode3200_pixel(sh3, 319, 199), 0x5A0);
    }
}

TEST(Color3200Stage, ShortReadsRemoveEveryFile) {
    struct Case {
        const char* what;
        BmpImage img;
        std::size_t keep_bytes;
    };
    // The first case lacks the last byte of the pixels. The second keeps one whole row of 1920
    // bytes and all but one byte of the next, so the read fails in the middle of a pair. The
    // others end inside the 1024-byte table and inside the 54-byte header.
    const Case cases[] = {
        {"pixel rows", banded_256(), 54 + 1024 + 320 * 200 - 1},
        {"second row of a merged pair", banded_true_color(), 54 + 1920 * 2 - 1},
        {"colour table", banded_256(), 54 + 1000},
        {"header", banded_256(), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mode3200Run b;
        Bytes bytes = c.img.encode();
        bytes.resize(c.keep_bytes);
        b.write_input(bytes);
        b.dir.write(local.sh3_path, {1, 2, 3});
        // Line merging makes the second case need two rows for its first output line. No merge
        // message may appear even so, as the output must stay empty.
        b.run.settings.mode3200_merge = MergeMode::line_pairs;
        EXPECT_EQ(b.convert(), ended(R::result_input_error));
        EXPECT_EQ(b.output(), "");
        // A file that was there before the run stays as it was.
        EXPECT_TRUE(b.only({local.sh3_path}));
        EXPECT_EQ(b.read(local.sh3_path), (Bytes{1, 2, 3}));
    }
}

TEST(Color3200Stage, FailedCreateWriteOrCloseRemovesEveryFile) {
    // The picture must have 400 lines: a 200-line one makes no .VO3 file, so a fault armed on that
    // name would not be met.
    const Bytes encoded = banded_true_color().encode();
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        // Pointers to members pick the file to fail, so each kind of fault hits each of the three
        // outputs once.
        for (const std::string FileNames::*file : {&FileNames::dib_path, &FileNames::vo3_path, &FileNames::sh3_path}) {
            Mode3200Run b;
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " " << leaf(b.run.names.*file));
            b.write_input(encoded);
            // The fault has to be armed before convert() and names a single output. The other
            // outputs work, and must still be gone afterwards.
            arm_file_fault(kind, b.run.names.*file);
            EXPECT_EQ(b.convert(), ended(R::result_output_error));
            EXPECT_EQ(b.output(), "");
            EXPECT_TRUE(b.only({}));
        }
    }
}

// Computed on a picture in memory, the stage hands the writer a preview of
// every source row and the two 3200-colour files, and prints nothing yet.
TEST(Color3200Stage, WorkOnAPictureInMemory) {
    std::ostringstream out;
    ConversionRun run(out);
    // The directory need not exist, because the source comes from memory and this test writes no
    // file.
    run.names = build_file_names("nowhere/pic");
    run.settings.mode3200_quantize = true;
    run.source = PictureBytes::from_bytes(banded_true_color().encode());
    const StageWork work = color_3200_work(run, run.source);
    ASSERT_TRUE(work.outcome.ok());
    // The count is asserted first because the lines below index the files.
    ASSERT_EQ(work.files.size(), 3u);
    // The preview comes first among the files, though its message is the last line.
    EXPECT_EQ(work.files[0].kind, FileKind::dib);
    EXPECT_EQ(work.files[1].kind, FileKind::vo3);
    EXPECT_EQ(work.files[2].kind, FileKind::sh3);
    // std::get throws if the content is of another type, so this checks that the content agrees
    // with the kind.
    const auto& preview = std::get<Mode3200PreviewFile>(*work.files[0].content);
    EXPECT_EQ(preview.width, 640u);
    EXPECT_EQ(preview.height, 400u);
    // One field for the .SH3 lines and one for the .VO3 lines; file_bytes turns them into the full
    // 768054-byte picture.
    EXPECT_EQ(preview.fields.size(), 2u);
    EXPECT_EQ(file_bytes(preview).size(), 54u + 400u * 640u * 3u);
    const auto& sh3 = std::get<Mode3200File>(*work.files[2].content);
    EXPECT_EQ(sh3.pixels.size() + sh3.line_palettes.size(), 38400u);
    EXPECT_EQ(work.lines.back(), "Windows DIB " + run.names.dib_path + " created.\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace tavelin::test
