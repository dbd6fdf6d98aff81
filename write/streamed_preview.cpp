/*
 * Turns the rows of a preview into blocks held in two alternating buffers and writes them to the
 * file in order, while other threads may still be making the lines shown. Threads take blocks
 * through one shared counter, and the made and written flags pass each buffer from maker to writer
 * and back. A block's maker waits for the block two before it to be written, because both use the
 * same buffer.
 */
#include "write/streamed_preview.h"

#include <algorithm>

#include "write/dib_preview.h"
#include "write/file_bytes.h"

namespace tavelin {

// A preview shows at most two fields of 200 lines.
static_assert(Mode3200PreviewAhead::most_blocks * preview_block_rows >= 2 * 200);

Mode3200PreviewAhead::Mode3200PreviewAhead(StageOutputs& outputs, ConversionRun& run, const Mode3200PreviewShape& shape,
                                           const LinesMade& made, std::size_t rows_a_line)
    : outputs_(outputs),
      run_(run),
      shape_(shape),
      lines_(made),
      rows_a_line_(rows_a_line),
      blocks_(std::min(most_blocks, (shape.rows() + preview_block_rows - 1) / preview_block_rows)) {
    // The first block is the largest, so its size fits every later one, including a short last
    // block.
    const std::size_t block_bytes = std::min(shape.rows(), preview_block_rows) * std::size_t{shape.width} * 3;
    for (std::vector<std::uint8_t>& buffer : buffers_) buffer.resize(block_bytes);
}

LineRange Mode3200PreviewAhead::rows_of(std::size_t block) const {
    const std::size_t begin = block * preview_block_rows;
    return {begin, std::min(shape_.rows(), begin + preview_block_rows)};
}

bool Mode3200PreviewAhead::ready(std::size_t block) const noexcept {
    const LineRange rows = rows_of(block);
    return (block < 2 || written_[block - 2].load(std::memory_order_acquire)) &&
           lines_.made(rows.begin / rows_a_line_, (rows.end - 1) / rows_a_line_ + 1);
}

bool Mode3200PreviewAhead::claim(std::size_t block) noexcept {
    std::size_t expected = block;
    // The bound is tested first because ready indexes the flags by block. The counter only rises,
    // so the exchange succeeds for one thread per block.
    return block < blocks_ && ready(block) && next_to_make_.compare_exchange_strong(expected, block + 1);
}

void Mode3200PreviewAhead::make_rows(std::size_t block, LineRange part) noexcept {
    const std::size_t row_bytes = std::size_t{shape_.width} * 3, first = rows_of(block).begin;
    // part counts rows from the start of the block, so it indexes the buffer directly, while the
    // preview row needs first added.
    std::uint8_t* target = buffers_[block % 2].data();
    for (std::size_t i = part.begin; i < part.end; ++i) put_3200_preview_row(shape_, first + i, target + i * row_bytes);
}

void Mode3200PreviewAhead::make_ready_blocks() noexcept {
    for (std::size_t block = next_to_make_.load(); claim(block); ++block) {
        const LineRange rows = rows_of(block);
        make_rows(block, {0, rows.end - rows.begin});
        made_[block].store(true, std::memory_order_release);
    }
}

void Mode3200PreviewAhead::write() {
    StageOutputs::Made* ahead = outputs_.made_ahead(FileKind::dib);
    if (!ahead || !ahead->file) return;
    OutputFiles::File& file = *ahead->file;
    const DibHeader header = build_dib_header(shape_.width, shape_.height);
    file.write(header.data(), header.size());
    for (std::size_t block = 0; block < blocks_; ++block) {
        run_.help_until([&] {
            make_ready_blocks();
            return made_[block].load(std::memory_order_acquire);
        });
        // Once every line is made the helpers are free: they make the next
        // block meanwhile (starting that work ends the lines' work).
        const std::size_t next = block + 1;
        auto make_next = [this, next](LineRange part) { make_rows(next, part); };
        const LineRangesFinisher finisher(run_);  // before make_next goes, on an exception
        const bool on_helpers = lines_.all_made() && claim(next);
        if (on_helpers) {
            const LineRange rows = rows_of(next);
            run_.start_line_ranges(rows.end - rows.begin, make_next);
        }
        const LineRange rows = rows_of(block);
        file.write(buffers_[block % 2].data(), (rows.end - rows.begin) * std::size_t{shape_.width} * 3);
        // Hands this buffer over for block + 2, even while the helpers still fill the other one
        // with the next block.
        written_[block].store(true, std::memory_order_release);
        if (on_helpers) {
            run_.finish_line_ranges();
            // Set only after all ranges have finished, since the next pass writes the whole block
            // once it sees this flag.
            made_[next].store(true, std::memory_order_release);
        }
    }
    ahead->written = true;
}

}  // namespace tavelin
