// Where a stage's files go while the stage still computes them. The
// 3200-colour and greyscale stages hand their lines to the run's helper
// threads, and meanwhile the calling thread has the stage's files made and
// (3200 colours) the preview written as its lines come out: making a file or
// writing the preview costs the system about as much as many lines, and side
// by side with the lines it costs almost nothing. The stage says when and
// what; the sink (write/output_writer.h) alone makes files and writes them.
// A stage handed no sink computes just the same, and its files are all made
// when its work is written.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "convert/common/stage_work.h"
#include "core/parallel_lines.h"

namespace tavelin {

// A preview written while its lines are made.
class StreamedPreview {
public:
    virtual ~StreamedPreview() = default;

    // Some more lines are made: on the thread that made them, after it
    // marked them made.
    virtual void lines_made() noexcept = 0;
    // On the stage's own thread while its helpers make the lines, after the
    // stage made its files ahead: writes the preview into its file as its
    // rows become ready, and returns once all of it is written (or nothing,
    // where its file could not be made: the stage's writing then fails on it).
    virtual void write() = 0;
};

class StageSink {
public:
    virtual ~StageSink() = default;

    // Makes the files of these kinds now, in this order: the stage calls it
    // where its files are sure to be written. The first that cannot be made
    // ends the making ahead, and writing the stage's work then fails on it,
    // as it would have failed making it then.
    virtual void create_ahead(const std::vector<FileKind>& kinds) = 0;
    // A preview of the 3200-colour files of shape, written while their lines
    // are made: preview row r shows line r / rows_a_line of the work that
    // marks its lines in made. Called before the lines begin; nullptr where
    // this sink writes the preview only with the stage's work.
    [[nodiscard]] virtual std::unique_ptr<StreamedPreview> stream_preview(const Mode3200PreviewShape& shape,
                                                                          const LinesMade& made,
                                                                          std::size_t rows_a_line) = 0;
};

}  // namespace tavelin
