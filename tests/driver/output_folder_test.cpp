// The look at an --output-dir folder before a run: it creates a file there and
// removes it, and never touches a file that has the name it tries.
#include <gtest/gtest.h>

#include "driver/input_route.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

TEST(OutputFolder, ProbeLeavesAFileOfItsNameAlone) {
    const Bytes kept = {'k', 'e', 'e', 'p'};
    struct Case {
        const char* what;
        std::vector<std::string> probes;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"the only name is taken", {"taken"}, false},
        {"a taken name is passed over", {"taken", "free"}, true},
        {"a free name", {"free"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("taken", kept);
        EXPECT_EQ(output_folder_usable(utf8_text(dir.path()), c.probes), c.usable);
        EXPECT_EQ(dir.read("taken"), kept);
        EXPECT_EQ(dir.files(), std::set<std::string>{"taken"});  // the probe is gone
    }
}

TEST(OutputFolder, AFolderThatIsNotThereOrAFileIsNotUsable) {
    TempDir dir;
    dir.write("file", {'x'});
    EXPECT_FALSE(output_folder_usable(dir.file("missing")));
    EXPECT_FALSE(output_folder_usable(dir.file("file")));
    EXPECT_TRUE(output_folder_usable(utf8_text(dir.path())));
    EXPECT_EQ(dir.files(), std::set<std::string>{"file"});
}

}  // namespace tavelin::test
