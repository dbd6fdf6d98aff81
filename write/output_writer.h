// The one place where a run creates files. Every output goes through here: it
// is created where the run makes its files, written, finished and, once the
// whole stage has succeeded, kept and recorded in run.created_outputs, and
// only then are the stage's lines printed.
#pragma once

#include <memory>
#include <vector>

#include "convert/common/stage_sink.h"
#include "convert/common/stage_work.h"
#include "core/conversion_run.h"
#include "write/pending_output_files.h"

namespace tavelin {

// The files of one stage, made where the run makes its files (run.outputs,
// else on disk): the run's sink. A stage may have some made ahead, while the
// run's helper threads compute its lines (see StageSink): it is the same file
// in the same order either way. Unless the stage's writing keeps them, its
// files go with it.
class StageOutputs final : public StageSink {
public:
    explicit StageOutputs(ConversionRun& run) : run_(run), disk_(run.output_owner) {}
    ~StageOutputs() override { discard(); }
    StageOutputs(const StageOutputs&) = delete;
    StageOutputs& operator=(const StageOutputs&) = delete;

    void create_ahead(const std::vector<FileKind>& kinds) override;
    // A Mode3200PreviewAhead writing into the file made ahead.
    [[nodiscard]] std::unique_ptr<StreamedPreview> stream_preview(const Mode3200PreviewShape& shape,
                                                                  const LinesMade& made,
                                                                  std::size_t rows_a_line) override;

private:
    friend Outcome write_stage_files(ConversionRun& run, const StageWork& work, StageOutputs& outputs);
    friend class Mode3200PreviewAhead;

    struct Made {
        FileKind kind;
        OutputFiles::File* file;  // nullptr: its creation failed
        bool written = false;     // whole, before the stage was written
    };
    // The file of this kind made ahead, or nullptr when none was.
    [[nodiscard]] Made* made_ahead(FileKind kind);
    // The file of this kind: made ahead, or created now; nullptr when it
    // cannot be created.
    OutputFiles::File* file_for(FileKind kind);
    // The last file made ahead could not be created (making ahead stopped there).
    [[nodiscard]] bool ahead_failed() const { return !made_ahead_.empty() && made_ahead_.back().file == nullptr; }

    // Creates the file of this kind, which the stage holds from then on.
    OutputFiles::File* create(FileKind kind);
    // The stage succeeded: its files are the run's until it ends.
    void keep();
    // The stage failed: its files go now.
    void discard() noexcept;

    ConversionRun& run_;
    PendingOutputFiles disk_;  // where the run has no outputs of its own
    std::vector<ConversionRun::KeptOutput> files_;
    std::vector<Made> made_ahead_;
};

// Prints the stage's notes, then writes its files in order, or (when its
// outcome is not ok) makes and removes those it had begun. Returns the stage's outcome, or result_output_error
// when a file could not be created, written or closed; either way none of the
// stage's files remains unless all went well.
[[nodiscard]] Outcome write_stage_files(ConversionRun& run, const StageWork& work);
// The same with some of the files made ahead.
[[nodiscard]] Outcome write_stage_files(ConversionRun& run, const StageWork& work, StageOutputs& outputs);

// Removes a file the run created and kept earlier (the temporary picture), and
// drops it from run.created_outputs.
void remove_created_output(ConversionRun& run, const std::string& path);

}  // namespace tavelin
