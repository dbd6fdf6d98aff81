#include "core/parallel_lines.h"

#include <algorithm>
#include <system_error>

namespace tavelin {

namespace {

// Run k of `runs` over count lines: the first count % runs runs take one line more.
LineRange run_of(std::size_t count, std::size_t runs, std::size_t k) {
    const std::size_t base = count / runs, extra = count % runs;
    const std::size_t begin = k * base + std::min(k, extra);
    return {begin, begin + base + (k < extra ? 1 : 0)};
}

}  // namespace

unsigned default_line_threads() {
    // Asked once: the answer is the machine's, the same for every run.
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return threads;
}

LineThreads::LineThreads(unsigned threads) {
    const std::size_t wanted = std::clamp<std::size_t>(threads, 1, max_line_threads) - 1;
    try {
        for (; helper_count_ < wanted; ++helper_count_) helpers_[helper_count_] =
                std::thread([this, thread = static_cast<unsigned>(helper_count_ + 1)] { helper_loop(thread); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started share the work.
    } catch (...) {
        stop_helpers();
        throw;
    }
}

LineThreads::~LineThreads() { stop_helpers(); }

void LineThreads::stop_helpers() noexcept {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::size_t k = 0; k < helper_count_; ++k)
        if (helpers_[k].joinable()) helpers_[k].join();
}

void LineThreads::helper_loop(unsigned thread) {
    std::unique_lock lock(mutex_);
    // Helpers are made before any work is handed out: a helper that starts
    // late still takes part in the first work.
    std::uint64_t seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        ++busy_;
        lock.unlock();
        take_runs(thread);
        lock.lock();
        if (--busy_ == 0) idle_.notify_all();
    }
}

// Takes runs of the current work until none is left, keeping what each throws.
void LineThreads::take_runs(unsigned thread) noexcept {
    for (;;) {
        std::size_t k = 0;
        {
            const std::lock_guard lock(mutex_);
            if (next_run_ >= runs_) return;
            k = next_run_++;
        }
        try {
            LineRange range = run_of(count_, runs_, k);
            range.thread = thread;
            (*work_)(range);
        } catch (...) {
            thrown_[k] = std::current_exception();
        }
    }
}

void LineThreads::for_ranges(std::size_t count, LineWork work) {
    // Several runs a thread, taken as threads come free: a helper that starts
    // or wakes late leaves its share to the others instead of holding up the end.
    const std::size_t runs = threads() == 1 ? 1 : std::min<std::size_t>(count, runs_per_thread * threads());
    if (runs <= 1) {
        if (count > 0) work({0, count});
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // A helper that woke late for the last work may still be leaving it.
        idle_.wait(lock, [&] { return busy_ == 0; });
        work_ = &work;
        count_ = count;
        runs_ = runs;
        next_run_ = 0;
        thrown_.fill(nullptr);
        ++generation_;
    }
    wake_.notify_all();
    take_runs(0);
    {
        // Every run is taken; those on helpers end before their helper leaves.
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return busy_ == 0; });
        work_ = nullptr;
    }
    for (std::size_t k = 0; k < runs; ++k)
        if (thrown_[k]) std::rethrow_exception(thrown_[k]);
}

}  // namespace tavelin
