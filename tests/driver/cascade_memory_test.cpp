// The cascade run on a picture made in memory: no input file, the name in the
// messages given apart from the bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "library/cascade.h"
#include "write/pending_outputs.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

TEST(CascadeInMemory, ConvertsBytesWithoutAnInputFile) {
    TempDir dir;
    BmpImage img(320, 200, 24);
    for (int x = 0; x < 320; ++x) img.at(x, 7) = 0xFF0000;
    std::ostringstream out;
    ConversionRun run(out);
    set_plain_defaults(run.settings);
    run.names = build_file_names(dir.file("photo"));
    EXPECT_EQ(run_cascade_on_bytes(run, img.encode(), "photo.png"), ConversionResult::result_ok);
    const std::string text = out.str();
    EXPECT_NE(text.find("SHR Mode320 Color SinglePalette " + run.names.shr_path + " created.\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("photo.png successfully processed.\n"), std::string::npos) << text;
    ASSERT_TRUE(commit_pending_outputs(run.output_owner));
    EXPECT_TRUE(dir.exists(run.names.shr_path));
    EXPECT_FALSE(dir.exists(run.names.input_path));
    // The writer recorded what the run made and kept, in order: the temporary
    // picture first (the driver removes it later), then the screen.
    EXPECT_EQ(run.created_outputs, (std::vector<std::string>{run.names.temp_256_path, run.names.shr_path}));
}

TEST(CascadeInMemory, DamagedBytesAreAnInputErrorUnderTheShownName) {
    TempDir dir;
    Bytes bytes = BmpImage(320, 200, 1).encode();
    bytes.resize(bytes.size() - 1);
    std::ostringstream out;
    ConversionRun run(out);
    run.names = build_file_names(dir.file("photo"));
    EXPECT_EQ(run_cascade_on_bytes(run, bytes, "photo.png"), ConversionResult::result_input_error);
    EXPECT_EQ(out.str(), "photo.png Input File error! (or BMP does not exist)\n");
    EXPECT_TRUE(dir.files().empty());
}

}  // namespace tavelin::test
