// The one writer: files in order, kept and recorded only when all went well,
// the stage's lines printed only then, and begun files made and removed.
#include "write/memory_output_files.h"
#include "write/output_writer.h"

#include <gtest/gtest.h>

#include "file/binary_file.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/stage_run.h"

namespace tavelin::test {

namespace {

ScreenFile filled_screen(std::uint8_t value) {
    ScreenFile s;
    s.pixels.assign(screen_pixel_bytes, value);
    return s;
}

StageWork two_screens() {
    StageWork work;
    work.add(FileKind::vox, filled_screen(1));
    work.add(FileKind::shr, filled_screen(2));
    work.line("first line\n");
    work.line("second line\n");
    return work;
}

}  // namespace

TEST(OutputWriter, WritesKeepsAndRecordsInOrderThenPrints) {
    StageRun s;
    ASSERT_TRUE(write_stage_files(s.run, two_screens()).ok());
    EXPECT_EQ(s.run.created_outputs, (std::vector<std::string>{s.run.names.vox_path, s.run.names.shr_path}));
    EXPECT_EQ(s.output(), "first line\nsecond line\n");
    const Bytes shr = s.read(s.run.names.shr_path);
    ASSERT_EQ(shr.size(), screen_file_bytes);
    EXPECT_EQ(shr[0], 2);
    EXPECT_EQ(s.read(s.run.names.vox_path)[31999], 1);
}

TEST(OutputWriter, AFailingFileLeavesNothingAndPrintsNothing) {
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        SCOPED_TRACE(static_cast<int>(kind));
        StageRun s;
        s.dir.write(leaf(s.run.names.shr_path), {9, 9});  // an older file, which stays as it was
        arm_file_fault(kind, s.run.names.shr_path);
        EXPECT_EQ(write_stage_files(s.run, two_screens()).result, ConversionResult::result_output_error);
        disarm_file_faults();
        EXPECT_TRUE(s.run.created_outputs.empty());
        EXPECT_EQ(s.output(), "");
        s.settle();
        EXPECT_EQ(s.dir.files(), std::set<std::string>{leaf(s.run.names.shr_path)});
        EXPECT_EQ(s.read(s.run.names.shr_path), (Bytes{9, 9}));
    }
}

TEST(OutputWriter, BegunFilesAreMadeAndRemovedAndTheFailureStands) {
    StageRun s;
    s.dir.write(leaf(s.run.names.dib_path), {1});
    const StageWork stopped = StageWork::stopped(ConversionResult::result_input_error, {FileKind::dib, FileKind::sh3});
    EXPECT_EQ(write_stage_files(s.run, stopped).result, ConversionResult::result_input_error);
    s.settle();
    EXPECT_EQ(s.dir.files(), std::set<std::string>{leaf(s.run.names.dib_path)});
    EXPECT_EQ(s.read(s.run.names.dib_path), (Bytes{1}));
    EXPECT_TRUE(s.run.created_outputs.empty());

    // A begun file that cannot be made is the output error it always was.
    StageRun t;
    arm_file_fault(FileFault::create, t.run.names.sh3_path);
    EXPECT_EQ(write_stage_files(t.run, stopped).result, ConversionResult::result_output_error);
    disarm_file_faults();
    t.settle();
    EXPECT_TRUE(t.dir.files().empty());
}

// Files made ahead are the files written: nothing is made twice, and one that
// could not be made ahead fails the writing as making it then would have,
// with the files before it removed.
TEST(OutputWriter, FilesMadeAheadAreWrittenOrFailTheStage) {
    {
        StageRun s;
        StageOutputs outputs(s.run);
        outputs.create_ahead({FileKind::vox, FileKind::shr});
        ASSERT_TRUE(write_stage_files(s.run, two_screens(), outputs).ok());
        s.settle();
        EXPECT_EQ(s.dir.files(), (std::set<std::string>{leaf(s.run.names.vox_path), leaf(s.run.names.shr_path)}));
        EXPECT_EQ(s.read(s.run.names.shr_path)[0], 2);
        EXPECT_EQ(s.read(s.run.names.vox_path)[31999], 1);
        EXPECT_EQ(s.output(), "first line\nsecond line\n");
    }
    for (const FileFault kind : {FileFault::create, FileFault::write, FileFault::close}) {
        SCOPED_TRACE(static_cast<int>(kind));
        StageRun s;
        arm_file_fault(kind, s.run.names.shr_path);
        StageOutputs outputs(s.run);
        outputs.create_ahead({FileKind::vox, FileKind::shr});
        EXPECT_EQ(write_stage_files(s.run, two_screens(), outputs).result, ConversionResult::result_output_error);
        disarm_file_faults();
        EXPECT_TRUE(s.run.created_outputs.empty());
        EXPECT_EQ(s.output(), "");
        s.settle();
        EXPECT_TRUE(s.dir.files().empty());
    }
    // A create that fails ahead is not tried again when the stage writes.
    StageRun t;
    arm_file_fault(FileFault::create, t.run.names.vox_path);
    StageOutputs outputs(t.run);
    outputs.create_ahead({FileKind::vox, FileKind::shr});
    disarm_file_faults();
    EXPECT_EQ(write_stage_files(t.run, two_screens(), outputs).result, ConversionResult::result_output_error);
    t.settle();
    EXPECT_TRUE(t.dir.files().empty());
}

// A run that keeps its files in memory makes none on disk, ahead or not, and
// keeps them in the stage's order whichever were made ahead.
TEST(OutputWriter, FilesKeptInMemoryAreMadeThereInTheStagesOrder) {
    StageRun s;
    std::vector<CapturedFile> captured;
    MemoryOutputFiles memory(captured);
    s.run.outputs = &memory;
    StageOutputs outputs(s.run);
    outputs.create_ahead({FileKind::vox, FileKind::shr});
    ASSERT_TRUE(write_stage_files(s.run, two_screens(), outputs).ok());
    s.settle();
    EXPECT_TRUE(s.dir.files().empty());
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].path, s.run.names.shr_path);
    EXPECT_EQ(captured[1].bytes.size(), screen_file_bytes);
}

TEST(OutputWriter, RemovedOutputLeavesTheRecord) {
    StageRun s;
    StageWork work;
    work.add(FileKind::temp_256, IndexedBmpFile{{1, 2, 3}});
    work.add(FileKind::shr, filled_screen(0));
    ASSERT_TRUE(write_stage_files(s.run, work).ok());
    // Removed before the run ends, the temporary picture never takes its name.
    remove_created_output(s.run, s.run.names.temp_256_path);
    EXPECT_EQ(s.run.created_outputs, std::vector<std::string>{s.run.names.shr_path});
    s.settle();
    EXPECT_EQ(s.dir.files(), std::set<std::string>{leaf(s.run.names.shr_path)});

    StageRun kept;
    ASSERT_TRUE(write_stage_files(kept.run, work).ok());
    EXPECT_EQ(kept.read(kept.run.names.temp_256_path), (Bytes{1, 2, 3}));
}

}  // namespace tavelin::test
