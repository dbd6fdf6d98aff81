// The 3200-colour preview streamed into its file while the stage's lines are
// made (see StageSink::stream_preview).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/common/stage_sink.h"
#include "core/conversion_run.h"
#include "write/output_writer.h"

namespace tavelin {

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

}  // namespace tavelin
