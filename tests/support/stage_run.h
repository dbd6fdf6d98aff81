// One conversion run in a fresh folder, for tests that call a stage directly:
// the run's file names point into the folder, its work planes are allocated,
// and file faults a test armed are disarmed when the run goes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "core/conversion_run.h"
#include "library/stage_runs.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/temp_dir.h"

namespace tavelin {

// How a failed check shows a stage's answer: "ends 0", "not mine", "gave up".
void PrintTo(const StageAnswer& answer, std::ostream* os);

}  // namespace tavelin

namespace tavelin::test {

// The answer of a stage that ended the run with r; converted: it converted
// the picture.
inline StageAnswer ended(ConversionResult r) { return {StageAnswer::Route::ends, r}; }
inline const StageAnswer converted = ended(ConversionResult::result_ok);

// The file name part of a path ("dir/pic.SHR" gives "pic.SHR").
std::string leaf(const std::string& path);

struct StageRun {
    TempDir dir;
    std::ostringstream out;
    ConversionRun run{out};

    StageRun();
    ~StageRun();
    StageRun(const StageRun&) = delete;
    StageRun& operator=(const StageRun&) = delete;

    // Writes the picture (or raw bytes) as the run's input file and reads it
    // into the run, as the driver does before the cascade.
    void write_input(const BmpImage& img);
    void write_input(const Bytes& bytes);
    // A file of the folder, by name or by path.
    [[nodiscard]] Bytes read(const std::string& name) const;
    // What the run has printed so far.
    [[nodiscard]] std::string output() const { return out.str(); }
    // Holds when the folder has the input and exactly these files besides
    // (names or paths); on failure it lists what is there.
    [[nodiscard]] testing::AssertionResult only(const std::set<std::string>& names) const;
    // Runs the stage on this run and its input; faults left armed do not
    // reach later code.
    [[nodiscard]] StageAnswer call(StageAnswer (*stage)(ConversionRun&, const StagePicture&));
    // Ends the run as the program does when it succeeds: every file kept so far
    // takes its final name. call, read and only do this first.
    void settle() const;
};

}  // namespace tavelin::test
