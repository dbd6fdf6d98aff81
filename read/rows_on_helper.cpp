#include "read/rows_on_helper.h"

#include <algorithm>
#include <cstring>

namespace tavelin {

RowsOnHelper::~RowsOnHelper() { stop(); }

void RowsOnHelper::begin(const RowsLayout& layout) {
    receiver_.begin(layout);
    if (layout.width <= 0 || layout.height <= 0 || std::int64_t{layout.width} * layout.height < least_pixels_) return;
    // Everything a row needs is made here, so that take() never allocates:
    // it runs inside the reader's library, which an exception must not cross.
    const std::size_t bytes = std::max(least_buffer_bytes, static_cast<std::size_t>(layout.width) * 4);
    for (Buffer& buffer : buffers_) {
        buffer.pixels.resize(bytes);
        buffer.rows.reserve(most_rows_a_buffer);
    }
    on_helper_ = helper_.start(&RowsOnHelper::helper_main, this);
}

void RowsOnHelper::take(int y, int first, int step, const std::uint8_t* rgba, int count) {
    if (!on_helper_) {
        receiver_.take(y, first, step, rgba, count);
        return;
    }
    if (count <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    Buffer* buffer = &buffers_[filling_ % buffer_count];
    if (buffer->used + bytes > buffer->pixels.size() || buffer->rows.size() == most_rows_a_buffer) {
        hand_over();
        buffer = &buffers_[filling_ % buffer_count];
    }
    if (bytes > buffer->pixels.size()) {  // a row longer than begin() said: taken here, in its turn
        finish();
        receiver_.take(y, first, step, rgba, count);
        return;
    }
    std::memcpy(buffer->pixels.data() + buffer->used, rgba, bytes);
    buffer->rows.push_back({y, first, step, count, buffer->used});
    buffer->used += bytes;
}

void RowsOnHelper::hand_over() {
    std::unique_lock lock(mutex_);
    ++handed_;
    changed_.notify_all();
    ++filling_;
    // The next buffer is free once the helper holds fewer than all of them.
    changed_.wait(lock, [&] { return handed_ - emptied_ < buffer_count; });
    Buffer& next = buffers_[filling_ % buffer_count];
    next.rows.clear();
    next.used = 0;
}

void RowsOnHelper::finish() {
    if (!on_helper_) return;
    if (!buffers_[filling_ % buffer_count].rows.empty()) {
        const std::lock_guard lock(mutex_);
        ++handed_;
        ++filling_;
    }
    stop();
}

void RowsOnHelper::stop() noexcept {
    if (!on_helper_) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
    on_helper_ = false;
}

void RowsOnHelper::helper_main(void* self) noexcept { static_cast<RowsOnHelper*>(self)->helper_loop(); }

// Empties the buffers in the order they were handed over, until told to stop
// and none is left.
void RowsOnHelper::helper_loop() noexcept {
    for (std::size_t next = 0;; ++next) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || handed_ > next; });
            if (handed_ <= next) return;
        }
        const Buffer& buffer = buffers_[next % buffer_count];
        for (const Row& row : buffer.rows)
            receiver_.take(row.y, row.first, row.step, buffer.pixels.data() + row.at, row.count);
        {
            const std::lock_guard lock(mutex_);
            ++emptied_;
        }
        changed_.notify_all();
    }
}

}  // namespace tavelin
