// The build without the picture libraries (the Windows build): PNG, JPEG and
// GIF pictures and the options that write PNG files are refused through the
// normal error path, with nothing written, while BMP pictures convert as ever.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/file_names.h"
#include "core/messages.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

TEST(BmpOnlyBuild, OtherPicturesAreRefusedByName) {
    const struct {
        const char* name;
        Bytes start;  // the first bytes that tell the format
    } cases[] = {
        {"pic.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
        {"pic.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}},
        {"pic.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(c.name, c.start);
        const ProgramRun r = run_binary(dir, {c.name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors,
                  format_message(msg::input_unreadable, c.name) + std::string(msg::reason_bmp_only_build) + "\n");
        EXPECT_EQ(dir.files(), std::set<std::string>{c.name});
    }
}

TEST(BmpOnlyBuild, PreviewIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string input = build_file_names("pic").input_path;
    dir.write(input, small_mono().encode());
    const ProgramRun refused = run_binary(dir, {"pic.bmp", "--preview"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors, format_message(msg::option_needs_picture_libraries, "--preview"));
    EXPECT_EQ(dir.files(), std::set<std::string>{input});

    EXPECT_EQ(run_binary(dir, {"pic.bmp"}).status, 0);
    EXPECT_GT(dir.files().size(), 1u);
}

}  // namespace tavelin::test
