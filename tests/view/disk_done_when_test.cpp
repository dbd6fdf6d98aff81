// The whole path a user takes: photos converted as a batch into 3200-colour
// picture files on a new 800K disk image, the image checked by the tests' own
// reader of the file system, and its pictures shown on one sheet.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "shr/packed_picture.h"
#include "tests/support/png_reader.h"
#include "tests/support/prodos_check.h"
#include "tests/support/temp_dir.h"
#include "view/view_main.h"

namespace tavelin::test {

TEST(DiskDoneWhen, ABatchOfPhotosGoesOntoADiskThatTheViewerShows) {
    TempDir dir;
    std::ifstream photo(std::string(TAVELIN_SOURCE_DIR) + "/tests/fixtures/real/portrait.jpg", std::ios::binary);
    const Bytes jpeg((std::istreambuf_iterator<char>(photo)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(jpeg.empty());
    for (const char* name : {"grace.jpg", "Second Look.jpg", "third.jpg"}) dir.write(name, jpeg);
    const ProgramRun r = run_in(dir, {"--jobs=4", "--mode=3200", "--format=apf", "--disk=photos.po", "--", "grace.jpg",
                                      "Second Look.jpg", "third.jpg"});
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(dir.files(), (std::set<std::string>{"grace.jpg", "Second Look.jpg", "third.jpg", "photos.po"}));

    const Bytes image = dir.read("photos.po");
    EXPECT_EQ(image.size(), 800u * 1024);
    const DiskCheck check = check_prodos_image(image);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    ASSERT_EQ(check.files.size(), 3u);
    for (const std::string name : {"/PHOTOS/GRACE.SH3", "/PHOTOS/SECOND.LOOK.SH3", "/PHOTOS/THIRD.SH3"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(check.files.count(name));
        const CheckedFile& f = check.files.at(name);
        EXPECT_EQ(f.type, 0xC0);
        EXPECT_EQ(f.aux, 2);
        EXPECT_LT(f.bytes.size(), 38400u);  // compressed
        EXPECT_TRUE(decode_apf_picture(f.bytes).ok());
    }

    std::ostringstream out, err;
    ASSERT_EQ(view_main({dir.file("photos.po"), "--sheet"}, out, err), 0) << err.str();
    const auto sheet = read_png(dir.file("photos.png"));
    ASSERT_TRUE(sheet);
    EXPECT_GE(sheet->width, 3 * 320);
}

}  // namespace tavelin::test
