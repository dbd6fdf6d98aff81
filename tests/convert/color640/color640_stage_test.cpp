// 640-mode multipalette screens of 16- and 256-colour pictures, run stage by stage.
#include "convert/color640/color640_stage.h"

#include <gtest/gtest.h>

#include "core/file_names.h"

#include <functional>
#include <set>

#include "file/binary_file.h"
#include "shr/screen_decoder.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/stage_run.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

// The names of the build's own name table (they differ in the DOS-names build).
const FileNames pic = build_file_names("pic");

using R = ConversionResult;
using IndexAt = std::function<std::uint32_t(int x, int y)>;

const std::string progress = "Multipalette mode640 in progress...\n";
const std::string too_many = "Too many colors per line.\n";

struct Stage : StageRun {
    StageAnswer convert() { return call(convert_color_640); }
};

const std::string shr = pic.shr_path, vox = pic.vox_path, top = pic.top_half_path, bottom = pic.bottom_half_path;

// Entry i shows the 4-bit levels red = i / 16, green = i % 16, blue = 3, so
// every entry is a colour of its own on the screen.
std::vector<std::uint32_t> distinct_palette() {
    std::vector<std::uint32_t> p;
    for (std::uint32_t i = 0; i < 256; ++i) p.push_back((i >> 4) * 0x110000u | (i & 15) * 0x1100u | 0x33u);
    return p;
}

Rgb12 shown(const BmpImage& img, std::uint32_t index) {
    const std::uint32_t c = img.palette.at(index);
    return static_cast<Rgb12>(((c >> 20) & 15) << 8 | ((c >> 12) & 15) << 4 | ((c >> 4) & 15));
}

BmpImage picture(int width, int height, int bits, const IndexAt& index) {
    BmpImage img(width, height, bits);
    img.palette = distinct_palette();
    if (bits == 4) img.palette.resize(16);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = index(x, y);
    return img;
}

// Column group that source pixel x feeds first: 320-wide pixels land on two
// neighbouring columns, 2x and 2x + 1.
int group_of(int width, int x) { return width == 640 ? x % 4 : 2 * (x % 2); }

// Four colours in each column group, groups rotating through the colour sets
// 0-3, 4-7, 8-11, 12-15 from line to line: four palettes, all within 16 colours.
IndexAt rotating_sets(int width) {
    return [width](int x, int y) {
        return static_cast<std::uint32_t>(4 * ((group_of(width, x) + y) % 4) + (x / 4 + y / 3) % 4);
    };
}

// Lines of one variant need their own palette: four colours in each group,
// 16 * variant + 4 * group + slot, no colour shared with another variant.
IndexAt variants(int width, const std::function<int(int y)>& variant) {
    return [width, variant](int x, int y) {
        return static_cast<std::uint32_t>(16 * variant(y) + 4 * group_of(width, x) + (x / 4 + y) % 4);
    };
}

// Lines of one variant fill column group 0 with four colours of their own
// (4 * variant + 0-3), every other place shows colour 255: up to 63 variants.
IndexAt group_0_variants(const std::function<int(int y)>& variant) {
    return [variant](int x, int y) {
        return x % 4 == 0 ? static_cast<std::uint32_t>(4 * variant(y) + (x / 4 + y) % 4) : 255u;
    };
}

// Every pixel of screen line `line` shows the colour of picture line `picture_line`.
void expect_line_shows(const Bytes& screen, int line, const BmpImage& img, int picture_line) {
    const int scale = 640 / img.width;
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(screen_pixel(screen, x, line), shown(img, img.at(x / scale, picture_line)))
            << "screen line " << line << ", x " << x;
}

// Control bytes are 0x80 plus a palette number; returns the numbers in use.
// Palettes above the highest number in use are all zero.
std::set<int> check_control_bytes(const Bytes& screen) {
    EXPECT_EQ(screen.size(), 32768u);
    std::set<int> used;
    for (std::size_t y = 0; y < 200; ++y) {
        EXPECT_EQ(screen[32000 + y] & 0xF0, 0x80) << "line " << y;
        used.insert(screen[32000 + y] & 0x0F);
    }
    for (std::size_t i = 32200; i < 32256; ++i) EXPECT_EQ(screen[i], 0) << i;
    return used;
}

bool palette_is_zero(const Bytes& screen, std::size_t p) {
    for (std::size_t i = 0; i < 32; ++i)
        if (screen[32256 + 32 * p + i] != 0) return false;
    return true;
}

}  // namespace

TEST(Color640Stage, TwoHundredLinesGiveOneScreen) {
    for (const int bits : {4, 8}) {
        SCOPED_TRACE(bits);
        Stage t;
        t.run.settings.half_screens = true;  // only 400-line pictures are split
        const BmpImage img = picture(640, 200, bits, rotating_sets(640));
        t.write_input(img);
        ASSERT_EQ(t.convert(), converted);
        EXPECT_TRUE(t.run.settings.half_screens);  // the stage changes no setting
        EXPECT_EQ(t.output(), progress + "SHR Mode640 Color " + t.run.names.shr_path + " created.\n");
        EXPECT_TRUE(t.only({shr}));
        const Bytes screen = t.read(t.run.names.shr_path);
        EXPECT_EQ(check_control_bytes(screen), (std::set<int>{0, 1, 2, 3}));
        for (std::size_t p = 4; p < 16; ++p) EXPECT_TRUE(palette_is_zero(screen, p)) << p;
        for (int y = 0; y < 200; ++y) expect_line_shows(screen, y, img, y);
    }
}

TEST(Color640Stage, FourHundredLinesGiveEvenAndOddFields) {
    struct Case {
        int width, bits;
    };
    for (const Case c : {Case{320, 8}, Case{640, 4}, Case{320, 4}}) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.bits << " bits");
        Stage t;
        const BmpImage img = picture(c.width, 400, c.bits, rotating_sets(c.width));
        t.write_input(img);
        ASSERT_EQ(t.convert(), converted);
        EXPECT_EQ(t.output(), progress + "SHR Mode640 Color " + t.run.names.shr_path + " created.\n" +
                                  "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n" +
                                  "VOX Mode640 Color " + t.run.names.vox_path + " created.\n");
        EXPECT_TRUE(t.only({shr, vox}));
        const Bytes even = t.read(t.run.names.shr_path), odd = t.read(t.run.names.vox_path);
        check_control_bytes(even);
        check_control_bytes(odd);
        for (int y = 0; y < 200; ++y) {
            expect_line_shows(even, y, img, 2 * y);
            expect_line_shows(odd, y, img, 2 * y + 1);
        }
    }
}

// Runs of one colour and rows equal to the row before are passed over
// quickly, when listing colours and when packing: every pixel must still show
// its colour, in either field. Runs of 1 to 23 pixels cover every place of the
// eight-pixel steps; the colours of a run serve every column group, at most
// four a group. Rows repeat three lines a field; neighbouring rows of a
// 400-line picture belong to different fields and differ.
TEST(Color640Stage, RunsAndRepeatedRowsShowAsDrawn) {
    struct Case {
        int width, height, bits;
    };
    for (const Case c : {Case{640, 200, 4}, Case{640, 200, 8}, Case{640, 400, 4}, Case{320, 400, 8}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.bits << " bits");
        Stage t;
        const int fields = c.height / 200;
        const BmpImage img = picture(c.width, c.height, c.bits, [&](int x, int y) {
            const int pattern = 2 * (y % fields) + (y / fields / 3) % 2;
            int run = 0;
            for (int end = 0; end <= x; ++run) end += 1 + (7 * run + pattern) % 23;
            return static_cast<std::uint32_t>(4 * pattern + run % 4);
        });
        t.write_input(img);
        ASSERT_EQ(t.convert(), converted);
        const Bytes even = t.read(t.run.names.shr_path);
        check_control_bytes(even);
        for (int y = 0; y < 200; ++y) expect_line_shows(even, y, img, fields * y);
        if (fields == 1) continue;
        const Bytes odd = t.read(t.run.names.vox_path);
        check_control_bytes(odd);
        for (int y = 0; y < 200; ++y) expect_line_shows(odd, y, img, 2 * y + 1);
    }
}

TEST(Color640Stage, AFifthColourInOneColumnGroupFails) {
    struct Case {
        const char* what;
        int width, height, line;
        std::vector<int> columns;  // of source pixels in colours 1 to 5 on that line
        bool fits;
    };
    const std::vector<Case> cases = {
        {"640 wide, one group", 640, 200, 10, {0, 4, 8, 12, 16}, false},
        {"640 wide, spread", 640, 200, 10, {0, 1, 2, 3, 4}, true},
        {"320 wide, one pair of groups, even line", 320, 400, 10, {0, 2, 4, 6, 8}, false},
        {"320 wide, one pair of groups, odd line", 320, 400, 11, {0, 2, 4, 6, 8}, false},
        {"320 wide, spread", 320, 400, 10, {0, 1, 2, 3, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage t;
        BmpImage img = picture(c.width, c.height, 8, [](int, int) { return 0u; });
        for (std::size_t i = 0; i < c.columns.size(); ++i)
            img.at(c.columns[i], c.line) = static_cast<std::uint32_t>(i + 1);
        t.write_input(img);
        if (c.fits) {
            ASSERT_EQ(t.convert(), converted);
            const Bytes screen = t.read(t.run.names.shr_path);
            const int scale = 640 / c.width;
            const int screen_line = c.height == 400 ? c.line / 2 : c.line;
            for (std::size_t i = 0; i < c.columns.size(); ++i)
                EXPECT_EQ(screen_pixel(screen, c.columns[i] * scale, screen_line),
                          shown(img, static_cast<std::uint32_t>(i + 1)));
        } else {
            EXPECT_EQ(t.convert(), StageAnswer::not_mine());
            EXPECT_EQ(t.output(), progress + too_many);
            EXPECT_TRUE(t.only({}));
        }
    }
}

TEST(Color640Stage, EntriesThatThresholdAlikeAreOneColour) {
    // Four light and four dark shades of pure red, all in column group 0 of line 0.
    const std::vector<std::uint32_t> reds = {0x900000, 0xB00000, 0xD00000, 0xF00000,
                                             0x100000, 0x300000, 0x500000, 0x700000};
    struct Case {
        std::int16_t code, source_colors;
        bool fits;
        Rgb12 light, dark;
    };
    for (const Case c : {Case{0, 0, false, 0, 0}, Case{2, 0, true, 0x0F00, 0x0000}, Case{2, 1, true, 0x0900, 0x0100}}) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", source colours " << c.source_colors);
        Stage t;
        t.run.settings.mode640_threshold = {c.code, c.code, c.code};
        t.run.settings.mode640_source_colors = c.source_colors;
        BmpImage img(640, 200, 8);
        img.palette = reds;
        for (int k = 0; k < 8; ++k) img.at(4 * k, 0) = static_cast<std::uint32_t>(k);
        t.write_input(img);
        if (!c.fits) {
            EXPECT_EQ(t.convert(), StageAnswer::not_mine());
            EXPECT_EQ(t.output(), progress + too_many);
            continue;
        }
        ASSERT_EQ(t.convert(), converted);
        // Source colours are those of the lowest entry of each merged kind: 0 and 4.
        const Bytes screen = t.read(t.run.names.shr_path);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(screen_pixel(screen, 4 * k, 0), k < 4 ? c.light : c.dark) << k;
        EXPECT_EQ(screen_pixel(screen, 1, 0), c.light);  // entry 0 elsewhere on the line
    }
}

TEST(Color640Stage, HalfScreensShareOneSetOfPalettes) {
    for (const int width : {640, 320}) {
        SCOPED_TRACE(width);
        Stage t;
        t.run.settings.half_screens = true;
        // The top half (lines 0-199) needs five palettes, the bottom half three.
        const BmpImage img = picture(width, 400, 8, variants(width, [](int y) { return y < 200 ? y % 5 : 5 + y % 3; }));
        t.write_input(img);
        ASSERT_EQ(t.convert(), converted);
        EXPECT_EQ(t.output(), progress + "4HT Mode640 Color " + t.run.names.top_half_path + " created.\n" +
                                  "4HB Mode640 Color " + t.run.names.bottom_half_path + " created.\n");
        EXPECT_TRUE(t.only({top, bottom}));
        const Bytes t4 = t.read(t.run.names.top_half_path), b4 = t.read(t.run.names.bottom_half_path);
        EXPECT_EQ(check_control_bytes(t4), (std::set<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(check_control_bytes(b4), (std::set<int>{0, 1, 2}));
        for (std::size_t p = 0; p < 16; ++p) {
            const bool top_used = p < 5 || (p >= 8 && p < 11);
            EXPECT_EQ(palette_is_zero(t4, p), !top_used) << "4HT palette " << p;
            const std::size_t q = (p + 8) % 16;
            EXPECT_TRUE(std::equal(b4.begin() + 32256 + 32 * static_cast<long>(p),
                                   b4.begin() + 32256 + 32 * static_cast<long>(p + 1),
                                   t4.begin() + 32256 + 32 * static_cast<long>(q)))
                << "4HB palette " << p << " against 4HT palette " << q;
        }
        for (int y = 0; y < 200; ++y) {
            expect_line_shows(t4, y, img, y);
            expect_line_shows(b4, y, img, 200 + y);
        }
    }
}

TEST(Color640Stage, TooManyPalettesLeaveNothingBehind) {
    struct Case {
        const char* what;
        std::int16_t split;
        std::function<int(int y)> variant;
    };
    const std::vector<Case> cases = {
        {"bottom half needs nine", 1, [](int y) { return y < 200 ? 0 : y % 9; }},
        {"top half needs nine", 1, [](int y) { return y < 200 ? y % 9 : 0; }},
        {"odd lines need seventeen", 0, [](int y) { return y % 2 == 1 ? (y / 2) % 17 : 0; }},
        {"even lines need seventeen", 0, [](int y) { return y % 2 == 0 ? (y / 2) % 17 : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage t;
        t.run.settings.half_screens = c.split;
        t.write_input(picture(640, 400, 8, group_0_variants(c.variant)));
        EXPECT_EQ(t.convert(), StageAnswer::not_mine());
        EXPECT_EQ(t.output(), progress);
        EXPECT_TRUE(t.only({}));
    }
}

TEST(Color640Stage, DeclinesWhatItDoesNotTake) {
    // A size that is no screen's is not the stage's to judge either: the
    // 16-colour stage that follows says so.
    struct Case {
        const char* what;
        BmpImage img;
    };
    std::vector<Case> cases = {{"320 x 200", BmpImage(320, 200, 8)},         {"800 x 600", BmpImage(800, 600, 8)},
                               {"4 bits, 640 x 480", BmpImage(640, 480, 4)}, {"top-down", BmpImage(640, 200, 8)},
                               {"24 bits", BmpImage(640, 200, 24)},          {"1 bit", BmpImage(640, 200, 1)},
                               {"compressed", BmpImage(640, 200, 8)}};
    cases[3].img.top_down = true;
    cases[6].img.compression = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage t;
        t.run.settings.half_screens = true;
        t.write_input(c.img);
        EXPECT_EQ(t.convert(), StageAnswer::not_mine());
        EXPECT_TRUE(t.run.settings.half_screens);  // the stage changes no setting
        EXPECT_EQ(t.output(), "");
        EXPECT_TRUE(t.only({}));
    }
}

TEST(Color640Stage, InputAndOutputFailuresLeaveNoFile) {
    {
        SCOPED_TRACE("missing input");
        Stage t;
        EXPECT_EQ(t.convert(), ended(R::result_input_error));
        EXPECT_TRUE(t.dir.files().empty());
    }
    for (const std::int16_t split : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "split " << split << ", last row cut short");
        Stage t;
        t.run.settings.half_screens = split;
        Bytes bmp = picture(640, 400, 8, rotating_sets(640)).encode();
        bmp.resize(bmp.size() - 1);
        t.write_input(bmp);
        EXPECT_EQ(t.convert(), ended(R::result_input_error));
        EXPECT_TRUE(t.only({}));
    }
    struct Fault {
        const char* what;
        std::int16_t split;
        FileFault kind;
        const std::string FileNames::*file;
    };
    const std::vector<Fault> faults = {
        {"VOX cannot be created", 0, FileFault::create, &FileNames::vox_path},
        {"SHR cannot be created", 0, FileFault::create, &FileNames::shr_path},
        {"VOX write", 0, FileFault::write, &FileNames::vox_path},
        {"SHR write", 0, FileFault::write, &FileNames::shr_path},
        {"VOX close", 0, FileFault::close, &FileNames::vox_path},
        {"SHR close", 0, FileFault::close, &FileNames::shr_path},
        {"4HB cannot be created", 1, FileFault::create, &FileNames::bottom_half_path},
        {"4HT cannot be created", 1, FileFault::create, &FileNames::top_half_path},
        {"4HB write", 1, FileFault::write, &FileNames::bottom_half_path},
        {"4HT close", 1, FileFault::close, &FileNames::top_half_path},
        {"4HB close", 1, FileFault::close, &FileNames::bottom_half_path},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        Stage t;
        t.run.settings.half_screens = f.split;
        t.write_input(picture(640, 400, 8, rotating_sets(640)));
        arm_file_fault(f.kind, t.run.names.*f.file);
        EXPECT_EQ(t.convert(), ended(R::result_output_error));
        EXPECT_EQ(t.output(), progress);
        EXPECT_TRUE(t.only({}));
    }
}

}  // namespace tavelin::test
