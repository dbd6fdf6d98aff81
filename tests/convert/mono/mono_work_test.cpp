// The mono stage's computing on a picture in memory: no file on disk, the
// typed files and lines it hands to the writer.
#include "convert/mono/mono_stage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

namespace {

struct MemoryRun {
    std::ostringstream out;
    ConversionRun run{out};

    explicit MemoryRun(const Bytes& bmp) {
        run.names = build_file_names("nowhere/pic");
        run.source = PictureBytes::from_bytes(bmp);
    }
};

std::vector<FileKind> kinds(const StageWork& work) {
    std::vector<FileKind> k;
    for (const OutputFile& f : work.files) k.push_back(f.kind);
    return k;
}

}  // namespace

TEST(MonoWork, FourHundredLinesGiveScreensBlendAndLines) {
    BmpImage img(640, 400, 1);
    img.palette = {0, 0xFFFFFF};
    for (int x = 0; x < 640; ++x) img.at(x, 0) = 1;  // line 0 white, line 1 black: grey when blended
    MemoryRun m(img.encode());
    const StageWork work = mono_work(m.run, m.run.source);
    ASSERT_TRUE(work.outcome.ok());
    EXPECT_EQ(kinds(work), (std::vector<FileKind>{FileKind::shr, FileKind::vox, FileKind::sh2}));
    const auto& shr = std::get<ScreenFile>(*work.files[0].content);
    const auto& sh2 = std::get<ScreenFile>(*work.files[2].content);
    EXPECT_EQ(shr.pixels[0], 0x55);  // four white 2-bit pixels
    EXPECT_EQ(sh2.pixels[0], 0xAA);  // four grey ones
    EXPECT_EQ(shr.control[0], 0x80);
    ASSERT_EQ(work.lines.size(), 5u);
    EXPECT_EQ(work.lines[0], "SHR Mode640 Mono " + m.run.names.shr_path + " created.\n");
    EXPECT_EQ(m.out.str(), "");  // nothing is printed before the files are written
}

TEST(MonoWork, ShortPictureListsTheFilesItHadBegun) {
    Bytes bytes = BmpImage(320, 400, 1).encode();
    bytes.resize(bytes.size() - 1);
    MemoryRun m(bytes);
    m.run.settings.half_screens = true;
    const StageWork work = mono_work(m.run, m.run.source);
    EXPECT_EQ(work.outcome.result, ConversionResult::result_input_error);
    EXPECT_EQ(kinds(work),
              (std::vector<FileKind>{FileKind::shr, FileKind::top_half, FileKind::bottom_half, FileKind::sh2}));
    for (const OutputFile& f : work.files) EXPECT_FALSE(f.content.has_value());
    EXPECT_TRUE(work.lines.empty());
}

TEST(MonoWork, TableCutShortStopsBeforeAnyFile) {
    Bytes bytes = BmpImage(320, 200, 1).encode();
    bytes.resize(54 + 4);
    MemoryRun m(bytes);
    const StageWork work = mono_work(m.run, m.run.source);
    EXPECT_EQ(work.outcome.result, ConversionResult::result_input_error);
    EXPECT_TRUE(work.files.empty());
}

}  // namespace tavelin::test
