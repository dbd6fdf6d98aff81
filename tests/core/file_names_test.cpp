#include "core/file_names.h"

#include <gtest/gtest.h>

namespace tavelin::test {

TEST(ExtensionCut, EndsNameAtLastPointBeforeB) {
    const struct {
        const char* given;
        const char* base;
    } cases[] = {
        {"pic.bmp", "pic"},     {"pic.BMP", "pic"},   {"pic.Bak", "pic"},     {"pic.b", "pic"},
        {"a.b.c.bmp", "a.b.c"}, {"pic", "pic"},       {"pic.png", "pic.png"}, {"a.bak", "a"},
        {"x.b.png", "x"},       {"dir.b/pic", "dir"}, {"pic.", "pic."},       {"", ""},
        {".bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(cut_bmp_extension(c.given), c.base);
    }
}

TEST(FileNames, BuildsEveryNameFromTheBase) {
    const FileNames n = build_file_names("Pic");
#ifdef TAVELIN_DOS_NAMES
    const char* const expected[] = {"Pic.BMP", "Pic.BMP", "Pic.SHR", "Pic.VOC", "Pic.VOX", "Pic.SH2",
                                    "Pic.SH3", "Pic.VO3", "Pic.4HT", "Pic.4HB", "Pic.dib", "Pic.256"};
#else
    const char* const expected[] = {"Pic.bmp",        "Pic.bmp",        "Pic.SHR#C10000", "Pic.VOC#C10000",
                                    "Pic.VOX#C10000", "Pic.SH2#C10000", "Pic.SH3#C10002", "Pic.VO3#C10002",
                                    "Pic.4HT#C10000", "Pic.4HB#C10000", "Pic.dib",        "Pic.256"};
#endif
    const std::string built[] = {n.input_path,    n.saved_input_path, n.shr_path, n.voc_path,
                                 n.vox_path,      n.sh2_path,         n.sh3_path, n.vo3_path,
                                 n.top_half_path, n.bottom_half_path, n.dib_path, n.temp_256_path};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(built[i], expected[i]) << "name " << i;
}

TEST(FileNames, LongNamesAreKeptWhole) {
    const std::string base(600, 'n');
    EXPECT_EQ(build_file_names(base).shr_path.substr(0, 600), base);
}

}  // namespace tavelin::test
