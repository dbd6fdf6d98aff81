// The one place where a run creates files. Every output goes through here: it
// is created where the run makes its files, written, finished and, once the
// whole stage has succeeded, kept and recorded in run.created_outputs, and
// only then are the stage's lines printed.
#pragma once

#include <array>
#include <atomic>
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

// The preview of a 3200-colour stage, made and written while the stage's
// lines are still being made: writing it costs the system about as much as
// making the lines, and both then go on side by side. Preview row r shows
// line r / rows_a_line of the work that marks its lines in made.
//
// The rows are made a block at a time into one of two buffers: by the thread
// that ends a run of lines when a block's lines are all made and its buffer
// is free (make_ready_blocks, which the line work calls after each run), by
// the caller while it waits for a block, and, once every line is made, by the
// run's helpers while the caller writes the block before.
class Mode3200PreviewAhead final : public StreamedPreview {
public:
    Mode3200PreviewAhead(StageOutputs& outputs, ConversionRun& run, const Mode3200PreviewShape& shape,
                         const LinesMade& made, std::size_t rows_a_line);

    // Makes the blocks that are ready, if no other thread has: on any thread.
    void lines_made() noexcept override { make_ready_blocks(); }
    // Writes the preview into its file made ahead, each block as soon as it is
    // made; the stage's writing then only closes the file. Where the preview
    // was not made ahead (its creation failed), nothing is written here and
    // the stage's writing goes as it would have.
    void write() override;

    static constexpr std::size_t most_blocks = 8;

private:
    void make_ready_blocks() noexcept;
    [[nodiscard]] LineRange rows_of(std::size_t block) const;
    // Its lines are made and its buffer is free (the block two before is written).
    [[nodiscard]] bool ready(std::size_t block) const noexcept;
    // Takes the next block to make when it is ready; false when it is not.
    [[nodiscard]] bool claim(std::size_t block) noexcept;
    void make_rows(std::size_t block, LineRange part) noexcept;

    StageOutputs& outputs_;
    ConversionRun& run_;
    Mode3200PreviewShape shape_;
    const LinesMade& lines_;
    std::size_t rows_a_line_;
    std::size_t blocks_;
    std::array<std::vector<std::uint8_t>, 2> buffers_;  // block b in buffer b % 2
    std::atomic<std::size_t> next_to_make_ = 0;
    std::array<std::atomic<bool>, most_blocks> made_{};
    std::array<std::atomic<bool>, most_blocks> written_{};
};

// Prints the stage's notes, then writes its files in order, or (when its
// outcome is not ok) makes and removes those it had begun. Returns the stage's outcome, or result_output_error
// when a file could not be created, written or closed; either way none of the
// stage's files remains unless all went well.
[[nodiscard]] Outcome write_stage_files(ConversionRun& run, const StageWork& work);
// The same with some of the files made ahead.
[[nodiscard]] Outcome write_stage_files(ConversionRun& run, const StageWork& work, StageOutputs& outputs);

// The bytes of a file as written (exposed for tests and the preview).
[[nodiscard]] std::vector<std::uint8_t> file_bytes(const FileContent& content);

// Removes a file the run created and kept earlier (the temporary picture), and
// drops it from run.created_outputs.
void remove_created_output(ConversionRun& run, const std::string& path);

}  // namespace tavelin
