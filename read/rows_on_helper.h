// Rows handed on to another receiver on a thread of their own, so that a
// reader decodes the next rows while the receiver (the resampler) takes the
// last ones: decoding and resampling a photo overlap on two processors.
//
// The reader's rows are copied into a few buffers of a fixed size (some rows
// each); the helper empties a buffer while the reader fills the next, and the
// reader waits only when every buffer is full. The memory this adds is the
// buffers', a few hundred KiB whatever the picture's size. Where no thread can
// be started the rows go straight to the receiver, as without this.
//
// The receiver's begin() runs on the reader's thread, before any row, and may
// throw there as it would without this; its take() runs on the helper and must
// not throw. Once the reader is done, finish() waits until the receiver has
// taken every row: only then is the receiver's result complete.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/helper_thread.h"
#include "read/row_receiver.h"

namespace tavelin {

class RowsOnHelper final : public PictureRows {
public:
    // A picture of fewer than least_pixels rows' pixels is handed on
    // directly: for it a thread costs more than it saves.
    explicit RowsOnHelper(PictureRows& receiver, std::int64_t least_pixels = std::int64_t{1} << 20)
        : receiver_(receiver), least_pixels_(least_pixels) {}
    RowsOnHelper(const RowsOnHelper&) = delete;
    RowsOnHelper& operator=(const RowsOnHelper&) = delete;
    // Stops the helper, whatever rows it has not taken yet.
    ~RowsOnHelper() override;

    [[nodiscard]] double least_scale(int width, int height, int orientation) const override {
        return receiver_.least_scale(width, height, orientation);
    }
    void begin(const RowsLayout& layout) override;
    void take(int y, int first, int step, const std::uint8_t* rgba, int count) override;

    // Hands on what is left and waits until the receiver has taken every row.
    void finish();

    // Whether the rows go through a helper thread (false before begin, or
    // where none could be started).
    [[nodiscard]] bool on_helper() const { return on_helper_; }

private:
    // Where a row lies in its buffer.
    struct Row {
        int y, first, step, count;
        std::size_t at;
    };
    struct Buffer {
        std::vector<std::uint8_t> pixels;
        std::vector<Row> rows;
        std::size_t used = 0;
    };
    static constexpr std::size_t buffer_count = 4;
    static constexpr std::size_t least_buffer_bytes = 256 * 1024;
    static constexpr std::size_t most_rows_a_buffer = 256;

    static void helper_main(void* self) noexcept;
    void helper_loop() noexcept;
    void hand_over();  // the filling buffer to the helper; waits for a free one
    void stop() noexcept;

    PictureRows& receiver_;
    std::int64_t least_pixels_;
    bool on_helper_ = false;
    std::array<Buffer, buffer_count> buffers_;
    // Buffers go round in order: the reader fills buffer filling_ % count,
    // the helper empties handed_ - full_ ... handed_ - 1.
    std::size_t filling_ = 0;  // the reader's own
    std::mutex mutex_;
    std::condition_variable changed_;  // a buffer handed over or emptied, or stopping
    std::size_t handed_ = 0;           // buffers handed over, under the lock
    std::size_t emptied_ = 0;          // buffers the helper has emptied, under the lock
    bool stopping_ = false;            // under the lock
    HelperThread helper_;
};

}  // namespace tavelin
