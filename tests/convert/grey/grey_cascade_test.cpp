// The cascade's last conversion stage picks one of the two grey stages.
#include <gtest/gtest.h>

#include "core/file_names.h"

#include "library/cascade.h"
#include "tests/convert/grey/grey_stage_fixture.h"

namespace tavelin::test {

namespace {

// The names of the build's own name table (they differ in the DOS-names build).
const FileNames pic = build_file_names("pic");

}  // namespace

TEST(GreyCascade, GreyscaleModeChoosesTheStage) {
    struct Case {
        GreyscaleMode mode;
        std::set<std::string> files;
        std::string first_message;
    };
    const Case cases[] = {
        {GreyscaleMode::grey, {pic.shr_path}, "SHR Greyscale "},
        {GreyscaleMode::grey_dither_640, {pic.shr_path, pic.dib_path}, "SHR Mode640 Greydither "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        StageRun s;
        s.write_input(grey_picture(320, 200, 8));
        s.run.settings.greyscale = c.mode;
        EXPECT_EQ(run_cascade(s.run), ConversionResult::result_ok);
        EXPECT_TRUE(s.only(c.files));
        EXPECT_EQ(s.output().rfind(c.first_message + s.run.names.shr_path + " created.\n", 0), 0u) << s.output();
    }
}

TEST(GreyCascade, SixteenColourPictureIsNotTakenByTheGreyStages) {
    for (GreyscaleMode mode : {GreyscaleMode::grey_dither_640, GreyscaleMode::grey}) {
        SCOPED_TRACE(static_cast<int>(mode));
        StageRun s;
        s.write_input(BmpImage(320, 200, 4));
        s.dir.write(pic.dib_path, {1, 2, 3});
        s.run.settings.greyscale = mode;
        EXPECT_EQ(run_cascade(s.run), ConversionResult::result_not_applicable);
        EXPECT_EQ(s.output(), "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!");
        EXPECT_TRUE(s.only({pic.dib_path}));
    }
}

}  // namespace tavelin::test
