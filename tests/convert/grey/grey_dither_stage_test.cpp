// The dithered 640-mode grey stage on whole pictures, with its preview.
#include "convert/grey/grey_dither_stage.h"

#include "convert/grey/grey_dither.h"
#include "tests/convert/grey/grey_stage_fixture.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

// The names of the build's own name table (they differ in the DOS-names build).
const FileNames pic = build_file_names("pic");

using R = ConversionResult;

constexpr std::size_t preview_bytes = 768054;

// Checks that screen line `line` holds, for every grey of the line, the two
// values of its dither pair in the given phase.
template <typename GreyOf>
void expect_dithered(const Bytes& screen, int line, int phase, GreyOf grey_of) {
    ASSERT_EQ(screen.at(32000 + static_cast<std::size_t>(line)), 0x80) << "line " << line;
    for (int x = 0; x < 320; ++x) {
        const DitherPair want = dither_pair(phase, static_cast<std::uint8_t>(grey_of(x)));
        ASSERT_EQ(screen_slot(screen, 2 * x, line) & 3, want.left) << "line " << line << ", x " << x;
        ASSERT_EQ(screen_slot(screen, 2 * x + 1, line) & 3, want.right) << "line " << line << ", x " << x;
    }
}

// Checks that preview row `row` (bottom row first) shows the greys of a line
// dithered in the given phase: value v is level 5v on all three channels.
template <typename GreyOf>
void expect_preview_row(const Bytes& dib, int row, int phase, GreyOf grey_of) {
    const std::size_t start = 54 + static_cast<std::size_t>(row) * 1920;
    for (int x = 0; x < 320; ++x) {
        const DitherPair want = dither_pair(phase, static_cast<std::uint8_t>(grey_of(x)));
        for (int half = 0; half < 2; ++half) {
            const std::size_t at = start + (2 * static_cast<std::size_t>(x) + static_cast<std::size_t>(half)) * 3;
            const int shown = 80 * (half == 0 ? want.left : want.right);
            for (std::size_t c = 0; c < 3; ++c) ASSERT_EQ(dib.at(at + c), shown) << "row " << row << ", x " << x;
        }
    }
}

void expect_preview_header(const Bytes& dib) {
    ASSERT_EQ(dib.size(), preview_bytes);
    EXPECT_EQ(dib[0], 'B');
    EXPECT_EQ(dib[1], 'M');
    EXPECT_EQ(get_le32(&dib[2]), preview_bytes);
    EXPECT_EQ(get_le32(&dib[10]), 54u);
    EXPECT_EQ(get_le32(&dib[18]), 640u);
    EXPECT_EQ(get_le32(&dib[22]), 400u);
    EXPECT_EQ(get_le16(&dib[28]), 24);
    EXPECT_EQ(get_le32(&dib[34]), preview_bytes - 54);
}

const std::string vertical = "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";

}  // namespace

TEST(GreyDitherStage, MidGreyAlternatesPhaseFromLineToLine) {
    StageRun s;
    s.write_input(flat_picture(320, 200, 24, 0x808080));
    ASSERT_EQ(convert_grey_dither_640(s.run, s.run.source), converted);
    const Bytes shr = s.read(pic.shr_path);
    ASSERT_EQ(shr.size(), 32768u);
    for (int y = 0; y < 200; ++y) {
        const std::uint8_t want = y % 2 == 0 ? 0xDD : 0x77;  // 3,1,3,1 or 1,3,1,3
        for (int j = 0; j < 160; ++j) ASSERT_EQ(shr[static_cast<std::size_t>(y) * 160 + j], want) << y << "," << j;
    }
    EXPECT_EQ(shr[199 * 160], 0x77);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(color_word_at(shr, 32256 + 2 * c), 0x555 * (c % 4)) << c;
}

TEST(GreyDitherStage, TwoHundredLinePictureShowsEveryLineTwiceInThePreview) {
    for (int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        StageRun s;
        s.write_input(grey_picture(320, 200, bits));
        s.run.settings.ega_snap = true;  // ignored: the 8-bit grey ramp stays as it is
        ASSERT_EQ(convert_grey_dither_640(s.run, s.run.source), converted);
        const FileNames& n = s.run.names;
        EXPECT_EQ(s.output(),
                  "SHR Mode640 Greydither " + n.shr_path + " created.\nWindows DIB " + n.dib_path + " created.\n");
        EXPECT_TRUE(s.only({pic.shr_path, pic.dib_path}));
        const Bytes shr = s.read(pic.shr_path);
        const Bytes dib = s.read(pic.dib_path);
        expect_preview_header(dib);
        for (int y = 0; y < 200; ++y) {
            const auto grey = [y](int x) { return source_grey(x, y); };
            expect_dithered(shr, y, y & 1, grey);
            const int row = 2 * (199 - y);
            expect_preview_row(dib, row, y & 1, grey);
            ASSERT_TRUE(std::equal(dib.begin() + 54 + row * 1920, dib.begin() + 54 + (row + 1) * 1920,
                                   dib.begin() + 54 + (row + 1) * 1920))
                << "preview rows " << row << " and " << row + 1;
        }
    }
}

TEST(GreyDitherStage, FourHundredLinesGiveFieldsAndAPreviewOfEverySourceLine) {
    StageRun s;
    s.write_input(grey_picture(640, 400, 24));
    ASSERT_EQ(convert_grey_dither_640(s.run, s.run.source), converted);
    const FileNames& n = s.run.names;
    EXPECT_EQ(s.output(), "SHR Mode640 Greydither " + n.shr_path + " created.\nVOC Mode640 Greydither " + n.voc_path +
                              " created.\nVOX Mode640 Greydither " + n.vox_path + " created.\n" + vertical +
                              "Windows DIB " + n.dib_path + " created.\n");
    EXPECT_TRUE(s.only({pic.shr_path, pic.voc_path, pic.vox_path, pic.dib_path}));
    const Bytes shr = s.read(pic.shr_path);
    const Bytes voc = s.read(pic.voc_path);
    const Bytes vox = s.read(pic.vox_path);
    const Bytes dib = s.read(pic.dib_path);
    expect_preview_header(dib);
    for (int k = 0; k < 200; ++k) {
        expect_dithered(voc, k, 0, [k](int x) { return source_grey(x, 2 * k); });
        expect_dithered(vox, k, 1, [k](int x) { return source_grey(x, 2 * k + 1); });
        expect_dithered(shr, k, k & 1, [k](int x) { return (source_grey(x, 2 * k) + source_grey(x, 2 * k + 1)) >> 1; });
    }
    for (int row = 0; row < 400; ++row) {
        const int y = 399 - row;
        expect_preview_row(dib, row, y & 1, [y](int x) { return source_grey(x, y); });
    }
}

TEST(GreyDitherStage, SplitOutputGivesHalfScreensAtFullHeight) {
    StageRun s;
    s.write_input(grey_picture(640, 400, 8));
    s.run.settings.half_screens = true;
    s.run.settings.grey_tint = 'W';
    ASSERT_EQ(convert_grey_dither_640(s.run, s.run.source), converted);
    const FileNames& n = s.run.names;
    EXPECT_EQ(s.output(), "SHR Mode640 Greydither " + n.shr_path + " created.\n4HT Mode640 Greydither " +
                              n.top_half_path + " created.\n4HB Mode640 Greydither " + n.bottom_half_path +
                              " created.\nWindows DIB " + n.dib_path + " created.\n");
    EXPECT_TRUE(s.only({pic.shr_path, pic.top_half_path, pic.bottom_half_path, pic.dib_path}));
    const Bytes top = s.read(pic.top_half_path);
    const Bytes bottom = s.read(pic.bottom_half_path);
    for (int k = 0; k < 200; ++k) {
        expect_dithered(top, k, k & 1, [k](int x) { return source_grey(x, k); });
        expect_dithered(bottom, k, k & 1, [k](int x) { return source_grey(x, 200 + k); });
    }
    // Tint W: the palette and the preview show the greys 3, 8, 13 and 15.
    for (const Bytes* screen : {&top, &bottom})
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(color_word_at(*screen, 32256 + 2 * c), (std::array{0x333, 0x888, 0xDDD, 0xFFF})[c % 4]);
    const Bytes dib = s.read(pic.dib_path);
    std::set<int> shown;
    for (std::size_t i = 54; i < dib.size(); ++i) shown.insert(dib[i]);
    EXPECT_EQ(shown, (std::set<int>{48, 128, 208, 240}));
}

TEST(GreyDitherStage, PicturesItDoesNotTakeKeepAnExistingPreview) {
    struct Case {
        const char* what;
        BmpImage img;
        StageAnswer result;
    };
    const Case cases[] = {
        {"4-bit", BmpImage(320, 200, 4), StageAnswer::not_mine()},
        {"640 x 200", grey_picture(640, 200, 24), ended(R::result_no_3200_size)},
        {"320 x 400", grey_picture(320, 400, 8), ended(R::result_no_3200_size)},
        {"800 x 600", BmpImage(800, 600, 24), ended(R::result_bad_size)},
    };
    const Bytes old_preview = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRun s;
        s.write_input(c.img);
        s.dir.write(pic.dib_path, old_preview);
        EXPECT_EQ(convert_grey_dither_640(s.run, s.run.source), c.result);
        EXPECT_TRUE(s.only({pic.dib_path}));
        EXPECT_EQ(s.read(pic.dib_path), old_preview);
        EXPECT_EQ(s.output(), "");
    }
}

TEST(GreyDitherStage, ShortInputDeletesEveryOutput) {
    for (int height : {200, 400}) {
        SCOPED_TRACE(height);
        StageRun s;
        Bytes bytes = grey_picture(height == 200 ? 320 : 640, height, 24).encode();
        bytes.resize(bytes.size() - 1);
        s.write_input(bytes);
        EXPECT_EQ(convert_grey_dither_640(s.run, s.run.source), ended(R::result_input_error));
        EXPECT_TRUE(s.only({}));
        EXPECT_EQ(s.output(), "");
    }
}

TEST(GreyDitherStage, FailedCreateWriteOrCloseDeletesEveryOutput) {
    // Preview, SHR and two further screens: the fields, or the halves with split output.
    const std::string FileNames::*files[] = {&FileNames::dib_path,      &FileNames::shr_path,
                                             &FileNames::vox_path,      &FileNames::voc_path,
                                             &FileNames::top_half_path, &FileNames::bottom_half_path};
    for (std::int16_t split : {0, 1}) {
        for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
            for (const std::string FileNames::*file : files) {
                const bool half = file == &FileNames::top_half_path || file == &FileNames::bottom_half_path;
                const bool field = file == &FileNames::vox_path || file == &FileNames::voc_path;
                if ((split == 1 && field) || (split == 0 && half)) continue;
                StageRun s;
                SCOPED_TRACE("split " + std::to_string(split) + ", fault " + std::to_string(static_cast<int>(kind)) +
                             ", " + leaf(s.run.names.*file));
                s.write_input(grey_picture(640, 400, 24));
                s.run.settings.half_screens = split;
                arm_file_fault(kind, s.run.names.*file);
                EXPECT_EQ(convert_grey_dither_640(s.run, s.run.source), ended(R::result_output_error));
                EXPECT_TRUE(s.only({}));
                EXPECT_EQ(s.output(), "");
            }
        }
    }
}

}  // namespace tavelin::test
