#include "write/png_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "file/binary_file.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

RgbPicture gradient(int w, int h) {
    RgbPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            p.at(x, y)[0] = static_cast<std::uint8_t>(x);
            p.at(x, y)[1] = static_cast<std::uint8_t>(y);
            p.at(x, y)[2] = static_cast<std::uint8_t>(x ^ y);
        }
    return p;
}

}  // namespace

TEST(PngWriter, WritesThePictureAndOnlyIt) {
    TempDir dir;
    const RgbPicture picture = gradient(37, 11);
    std::ostringstream leftovers;
    ASSERT_TRUE(write_png(dir.file("out.png"), picture, leftovers));
    EXPECT_EQ(leftovers.str(), "");
    EXPECT_EQ(dir.files(), std::set<std::string>{"out.png"});
    const auto back = read_png(dir.file("out.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 11);
    EXPECT_EQ(back->rgb, picture.rgb);
}

// The temporary file is the commit's: whichever step fails, the write on the
// way or the rename that puts the file in place, it is gone and the older file
// is as it was.
TEST(PngWriter, EveryFailureLeavesTheFolderAsItWas) {
    for (FileFault fault : {FileFault::create, FileFault::write, FileFault::close, FileFault::rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        TempDir dir;
        dir.write("out.png", Bytes{1, 2, 3});
        arm_file_fault(fault, "out.png");
        std::ostringstream leftovers;
        EXPECT_FALSE(write_png(dir.file("out.png"), gradient(300, 200), leftovers));
        EXPECT_TRUE(file_fault_fired());
        disarm_file_faults();
        EXPECT_EQ(dir.files(), std::set<std::string>{"out.png"});
        EXPECT_EQ(dir.read("out.png"), (Bytes{1, 2, 3}));
        EXPECT_EQ(leftovers.str(), "");
    }
}

// The older file is kept aside while the new one takes its name; when that
// second name cannot be removed afterwards, the user is told where it is.
TEST(PngWriter, NamesTheOlderFileItCouldNotRemove) {
    TempDir dir;
    dir.write("out.png", Bytes{1, 2, 3});
    arm_file_fault(FileFault::remove, "out.png");
    std::ostringstream leftovers;
    EXPECT_TRUE(write_png(dir.file("out.png"), gradient(3, 2), leftovers));
    disarm_file_faults();
    const std::set<std::string> files = dir.files();
    ASSERT_EQ(files.size(), 2u);
    const std::string kept = *files.rbegin();
    EXPECT_EQ(dir.read(kept), (Bytes{1, 2, 3}));
    EXPECT_NE(leftovers.str().find(kept), std::string::npos) << leftovers.str();
    ASSERT_TRUE(read_png(dir.file("out.png")));
}

TEST(PngWriter, RefusesWhatLibpngOrTheFolderCannotTake) {
    TempDir dir;
    std::ostringstream leftovers;
    EXPECT_FALSE(write_png(dir.file("empty.png"), RgbPicture{}, leftovers));
    EXPECT_FALSE(write_png(dir.file("no-folder/out.png"), gradient(2, 2), leftovers));
    // A picture whose pixel buffer does not match its size is never handed to libpng.
    RgbPicture broken(4, 4);
    broken.rgb.resize(5);
    EXPECT_FALSE(write_png(dir.file("broken.png"), broken, leftovers));
    // Wider than libpng's limit: its error comes back as false, its temporary file gone.
    EXPECT_FALSE(write_png(dir.file("wide.png"), RgbPicture(1'000'001, 1), leftovers));
    EXPECT_TRUE(dir.files().empty());
}

}  // namespace tavelin::test
