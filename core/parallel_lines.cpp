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

// The work handed out and the helpers' state, under one lock.
struct LineThreads::Shared {
    std::mutex mutex;
    std::condition_variable wake;  // new work, or stopping
    std::condition_variable idle;  // a helper has left the work
    std::uint64_t generation = 0;  // counts the works handed out
    bool stopping = false;
    std::size_t busy = 0;  // helpers inside the current work
    // The current work; set only while no helper is busy.
    const LineWork* work = nullptr;
    std::size_t count = 0;
    std::size_t runs = 0;
    std::size_t next_run = 0;
    std::array<std::exception_ptr, runs_per_thread * max_line_threads> thrown{};

    void helper_loop(unsigned thread);
    void take_runs(unsigned thread) noexcept;
};

LineThreads::LineThreads(unsigned threads) : shared_(std::make_shared<Shared>()) {
    const std::size_t wanted = std::clamp<std::size_t>(threads, 1, max_line_threads) - 1;
    try {
        for (; helper_count_ < wanted; ++helper_count_)
            helpers_[helper_count_] = std::thread(
                [shared = shared_, thread = static_cast<unsigned>(helper_count_ + 1)] { shared->helper_loop(thread); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started share the work.
    } catch (...) {
        let_helpers_go();
        throw;
    }
}

LineThreads::~LineThreads() { let_helpers_go(); }

void LineThreads::let_helpers_go() noexcept {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    for (std::size_t k = 0; k < helper_count_; ++k)
        if (helpers_[k].joinable()) helpers_[k].detach();
}

void LineThreads::Shared::helper_loop(unsigned thread) {
    std::unique_lock lock(mutex);
    // Helpers are made before any work is handed out: a helper that starts
    // late still takes part in the first work.
    std::uint64_t seen = 0;
    for (;;) {
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) return;
        seen = generation;
        ++busy;
        lock.unlock();
        take_runs(thread);
        lock.lock();
        if (--busy == 0) idle.notify_all();
    }
}

// Takes runs of the current work until none is left, keeping what each throws.
void LineThreads::Shared::take_runs(unsigned thread) noexcept {
    for (;;) {
        std::size_t k = 0;
        {
            const std::lock_guard lock(mutex);
            if (next_run >= runs) return;
            k = next_run++;
        }
        try {
            LineRange range = run_of(count, runs, k);
            range.thread = thread;
            (*work)(range);
        } catch (...) {
            thrown[k] = std::current_exception();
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
    Shared& s = *shared_;
    {
        std::unique_lock lock(s.mutex);
        // A helper that woke late for the last work may still be leaving it.
        s.idle.wait(lock, [&] { return s.busy == 0; });
        s.work = &work;
        s.count = count;
        s.runs = runs;
        s.next_run = 0;
        s.thrown.fill(nullptr);
        ++s.generation;
    }
    s.wake.notify_all();
    s.take_runs(0);
    {
        // Every run is taken; those on helpers end before their helper leaves.
        std::unique_lock lock(s.mutex);
        s.idle.wait(lock, [&] { return s.busy == 0; });
        s.work = nullptr;
    }
    for (std::size_t k = 0; k < runs; ++k)
        if (s.thrown[k]) std::rethrow_exception(s.thrown[k]);
}

}  // namespace tavelin
