#include "tests/support/stage_run.h"

#include <filesystem>
#include <new>

#include "core/file_names.h"
#include "file/binary_file.h"
#include "write/pending_outputs.h"
#include "read/input_file.h"
#include "tests/support/file_fault_plan.h"

namespace tavelin {

void PrintTo(const StageAnswer& answer, std::ostream* os) {
    switch (answer.route) {
    case StageAnswer::Route::ends: *os << "ends " << static_cast<int>(answer.ended_with); return;
    case StageAnswer::Route::not_mine: *os << "not mine"; return;
    case StageAnswer::Route::gave_up: *os << "gave up"; return;
    }
}

}  // namespace tavelin

namespace tavelin::test {

namespace {

std::string listed(const std::set<std::string>& names) {
    std::string text = "{";
    for (const std::string& name : names) text += (text.size() > 1 ? ", " : "") + name;
    return text + "}";
}

}  // namespace

std::string leaf(const std::string& path) { return utf8_text(utf8_path(path).filename()); }

StageRun::StageRun() { run.names = build_file_names(dir.file("pic")); }

StageRun::~StageRun() {
    disarm_file_faults();
    discard_pending_outputs(run.output_owner);
}

void StageRun::write_input(const BmpImage& img) { write_input(img.encode()); }

void StageRun::write_input(const Bytes& bytes) {
    dir.write(leaf(run.names.input_path), bytes);
    run.source = load_picture_file(run.names.input_path);
}

void StageRun::settle() const {
    // A stage alone is a whole run here: what it kept takes its final names.
    if (!commit_pending_outputs(run.output_owner)) ADD_FAILURE() << "the stage's files could not be renamed into place";
}

Bytes StageRun::read(const std::string& name) const {
    settle();
    return dir.read(leaf(name));
}

testing::AssertionResult StageRun::only(const std::set<std::string>& names) const {
    settle();
    std::set<std::string> want{leaf(run.names.input_path)};
    for (const std::string& name : names) want.insert(leaf(name));
    const std::set<std::string> have = dir.files();
    if (have == want) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the folder holds " << listed(have) << ", not " << listed(want);
}

StageAnswer StageRun::call(StageAnswer (*stage)(ConversionRun&, const StagePicture&)) {
    const StageAnswer result = stage(run, run.source);
    disarm_file_faults();
    settle();
    return result;
}

}  // namespace tavelin::test
