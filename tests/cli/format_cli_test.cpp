// --format: every screen and 3200-colour file written packed or as a picture
// file of blocks unpacks to exactly the bytes the raw run writes, on every
// route and mode; the other files (previews) are the raw run's own.
#include <gtest/gtest.h>

#include "convert/common/stage_work.h"
#include "core/file_names.h"
#include "tests/support/packed_unpack.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// Red rises from left to right, green from top to bottom, and blue wraps around every 256 steps.
// At 320 x 200 the last pixel (319, 199) gets red 255, green 255 and blue 2830 & 0xFF = 14. Both
// sides must be at least 2, because the code divides by width - 1 and height - 1.
BmpImage gradient(int width, int height) {
    BmpImage img(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) = static_cast<std::uint32_t>((x * 255 / (width - 1)) << 16 | (y * 255 / (height - 1)) << 8 |
                                                      ((x * 7 + y * 3) & 0xFF));
    return img;
}

// Draws a checkerboard of 8 x 8 squares: (8, 0) gives 1, white, and (8, 8) gives 2 % 2 = 0, black.
BmpImage mono(int width, int height) {
    BmpImage img(width, height, 1);
    img.palette = {0, 0xFFFFFF};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = (x / 8 + y / 8) % 2;
    return img;
}

// The arguments are those of the raw run; the test appends --format to a copy of them.
struct Route {
    const char* what;
    BmpImage picture;
    std::vector<std::string> arguments;
};

std::vector<Route> routes() {
    return {
        {"mono 640 x 400: screens, halves", mono(640, 400), {"pic.bmp", "S"}},
        {"mono 320 x 400: fields", mono(320, 400), {"pic.bmp"}},
        {"24-bit 640 x 400: 3200 colours in fields", gradient(640, 400), {"pic.bmp"}},
        {"24-bit greyscale", gradient(320, 200), {"pic.bmp", "G"}},
        {"fitted picture", gradient(400, 300), {"pic.bmp", "--size=320x200"}},
        {"--mode=3200", gradient(320, 200), {"pic.bmp", "--mode=3200"}},
        {"--mode=3200, 400 lines", gradient(320, 400), {"pic.bmp", "--mode=3200"}},
        {"--mode=shr", gradient(320, 200), {"pic.bmp", "--mode=shr"}},
        {"--mode=640", gradient(640, 200), {"pic.bmp", "--mode=640"}},
    };
}

// The test compares only the kinds listed here, so a new kind of output needs an entry to have its
// bytes checked.
constexpr FileKind all_kinds[] = {FileKind::shr,      FileKind::vox,         FileKind::voc, FileKind::sh2,
                                  FileKind::top_half, FileKind::bottom_half, FileKind::sh3, FileKind::vo3,
                                  FileKind::dib,      FileKind::temp_256};

// Screens are defined by exclusion: a new FileKind counts as one unless it is named here.
bool is_screen(FileKind k) {
    return k != FileKind::sh3 && k != FileKind::vo3 && k != FileKind::dib && k != FileKind::temp_256;
}
bool is_3200(FileKind k) { return k == FileKind::sh3 || k == FileKind::vo3; }

TEST(FormatCli, PackedAndBlockFilesUnpackToTheRawBytesOnEveryRoute) {
    const FileNames raw_names = build_file_names("pic");
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        TempDir raw;
        raw.write("pic.bmp", route.picture.encode());
        ASSERT_EQ(run_in(raw, route.arguments).status, 0);
        for (const OutputFormat format : {OutputFormat::packed, OutputFormat::apf}) {
            const bool apf = format == OutputFormat::apf;
            SCOPED_TRACE(apf ? "apf" : "packed");
            // A folder of its own for each format keeps files of the raw run or the other format
            // from standing in for missing ones.
            TempDir dir;
            dir.write("pic.bmp", route.picture.encode());
            std::vector<std::string> arguments = route.arguments;
            arguments.push_back(apf ? "--format=apf" : "--format=packed");
            ASSERT_EQ(run_in(dir, arguments).status, 0);
            FileNames names = raw_names;
            // This changes the copy in place, so raw_names still leads to the reference files.
            use_output_format(names, format);
            std::size_t compressed = 0;
            for (const FileKind kind : all_kinds) {
                const std::string& raw_name = path_of(raw_names, kind);
                const std::string& name = path_of(names, kind);
                SCOPED_TRACE(name);
                // Both runs must agree on whether a kind is written at all; a kind that neither
                // wrote is then skipped.
                ASSERT_EQ(raw.exists(raw_name), dir.exists(name));
                if (!raw.exists(raw_name)) continue;
                const Bytes expected = raw.read(raw_name), written = dir.read(name);
                // With packed only screens change, while apf changes 3200-colour files too. A
                // changed file must also have a new name, so sh3 under packed keeps both its raw
                // name and its bytes.
                const bool changed = is_screen(kind) || (apf && is_3200(kind));
                EXPECT_EQ(name != raw_name, changed);
                if (!changed) {
                    EXPECT_EQ(written, expected);
                    continue;
                }
                ++compressed;
                const auto unpacked = apf ? unpack_picture_file(written) : unpack_packed_screen(written);
                // An assertion, not an expectation, because the next line dereferences the result.
                ASSERT_TRUE(unpacked);
                EXPECT_EQ(*unpacked, expected);
            }
            // A packed run keeps 3200-colour files raw: the screens' format has no palette a line.
            if (apf) {
                // Guards against an apf run in which no file was unpacked and compared.
                EXPECT_GT(compressed, 0u);
            }
            // Nothing else: the raw names are not written beside them.
            EXPECT_EQ(dir.files().size(), raw.files().size());
        }
    }
}

TEST(FormatCli, RefusesAnUnknownFormat) {
    TempDir dir;
    dir.write("pic.bmp", mono(320, 200).encode());
    const ProgramRun r = run_in(dir, {"pic.bmp", "--format=gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.files(), (std::set<std::string>{"pic.bmp"}));
}

}  // namespace

}  // namespace tavelin::test
