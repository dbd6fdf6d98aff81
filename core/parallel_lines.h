// Work on the lines of a picture shared among threads.
//
// The lines of a 3200-colour picture or of a grey screen are each converted on
// their own, so they can be split into runs of neighbouring lines, one run at a
// time on a thread, each writing only into its own lines of the result. The
// split never changes what a line becomes: any number of threads gives the same
// bytes.
//
// A run keeps its helper threads from the first work that needs them to its
// end, so the stages of one run do not each pay for starting threads. Workers
// print nothing, write no files and allocate nothing (the allocation fault
// tests count allocations in order): the threads themselves are made on the
// calling thread. An exception in a worker is carried back and thrown
// again on the calling thread once the whole work has ended, so std::bad_alloc
// still ends the run the usual way.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "core/helper_thread.h"

namespace tavelin {

// Most threads the lines of one picture are ever shared among.
inline constexpr unsigned max_line_threads = 16;

// Runs of lines handed out for each thread of a work: a few, taken as threads
// come free, so that a thread that starts or wakes late leaves its share to
// the others. Heavy lines do better in more, shorter runs (the last to end
// holds up the work less); light ones in fewer, since each run is taken
// under a lock.
inline constexpr std::size_t runs_per_thread = 4;
inline constexpr std::size_t most_runs_per_thread = 16;

// The default for a run: the machine's hardware concurrency, at most 8 (more
// gains nothing on 200 lines), at least 1.
[[nodiscard]] unsigned default_line_threads();

// A range of lines [begin, end), and the thread that works on it (0 for the
// calling thread, then the helpers), so that work can keep state a thread.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    unsigned thread = 0;
};

// Type-erased reference to the caller's work, so that nothing is copied or
// allocated to hand it to a thread.
class LineWork {
public:
    // A LineWork is copied as itself, never wrapped: the copy must not refer
    // to the one it was copied from.
    template <typename Work>
    requires(std::is_invocable_v<Work&, LineRange> && !std::is_same_v<std::remove_cv_t<Work>, LineWork>)
        LineWork(Work& work)  // NOLINT: converts the caller's callable in place
        : context_(std::addressof(work)), call_([](void* c, LineRange r) { (*static_cast<Work*>(c))(r); }) {}
    void operator()(LineRange range) const { call_(context_, range); }

private:
    void* context_;
    void (*call_)(void*, LineRange);
};

// Which lines of a work are made, for a caller that uses some of them while
// the rest are still being made. A run marks its lines when it ends, whether
// it ended well or threw (a run that threw fails the whole work when it is
// finished), so that nothing waits for lines that will never come.
class LinesMade {
public:
    explicit LinesMade(std::size_t count) : count_(count), made_(std::make_unique<std::atomic<bool>[]>(count)) {}
    void mark(LineRange range) noexcept {
        for (std::size_t k = range.begin; k < range.end; ++k) made_[k].store(true, std::memory_order_release);
    }
    // Lines begin to end - 1 are made, and what their runs wrote is seen.
    [[nodiscard]] bool made(std::size_t begin, std::size_t end) const noexcept {
        for (std::size_t k = begin; k < end; ++k)
            if (!made_[k].load(std::memory_order_acquire)) return false;
        return true;
    }
    [[nodiscard]] bool all_made() const noexcept { return made(0, count_); }

private:
    std::size_t count_;
    std::unique_ptr<std::atomic<bool>[]> made_;
};

// Marks a run's lines made as the run ends, on either path.
class MarkLinesMade {
public:
    MarkLinesMade(LinesMade& made, LineRange range) : made_(made), range_(range) {}
    ~MarkLinesMade() { made_.mark(range_); }
    MarkLinesMade(const MarkLinesMade&) = delete;
    MarkLinesMade& operator=(const MarkLinesMade&) = delete;

private:
    LinesMade& made_;
    LineRange range_;
};

// The calling thread and up to threads - 1 helpers, started with the first
// work and let go with the object.
//
// Starting a thread costs the thread that starts it about as much as a few
// lines of work, and threads started side by side hold one another up. So
// the caller hands out the first work before it starts the helpers, one
// after another, and each helper takes part from the moment it runs.
//
// Ending tells the helpers to stop and waits until each has left: a thread
// still running when the program ends may be stopped by the system holding a
// lock that ending the program needs, and the program would then never end.
// A caller that has no more work for them lets them go earlier (let_go), so
// that they leave while it does its last work and ending finds most gone.
class LineThreads {
public:
    explicit LineThreads(unsigned threads);
    ~LineThreads();
    LineThreads(const LineThreads&) = delete;
    LineThreads& operator=(const LineThreads&) = delete;

    // The calling thread and the helpers asked for (fewer may run when the
    // system has no more threads to give).
    [[nodiscard]] unsigned threads() const { return threads_; }

    // Splits lines 0 to count - 1 into runs of neighbouring lines (a few a
    // thread, as even as they divide) and calls work once for each run, the
    // calling thread taking runs too. Returns when all have ended; throws again the
    // exception of the first run that threw.
    void for_ranges(std::size_t count, LineWork work, std::size_t runs_each = runs_per_thread);
    // The same in two halves, so that the caller can do other work while the
    // helpers make a start: start_ranges hands the runs to the helpers and
    // returns at once (the work must live until finish_ranges), and
    // finish_ranges takes the runs that are left, waits for the others and
    // throws again what a run threw. With no helpers the whole work is done
    // in finish_ranges. Starting a work finishes the one before.
    void start_ranges(std::size_t count, LineWork work, std::size_t runs_each = runs_per_thread);
    void finish_ranges();
    // Tells the helpers to stop, once no more work is coming. Works started
    // after it run on the calling thread alone.
    void let_go() noexcept;
    // Takes one run of the started work on the calling thread, for a caller
    // that waits for some of its lines; false when none is left to take.
    // What a run throws comes back from finish_ranges (or from here, when
    // the caller works alone).
    bool take_range();

    // Test seam: the helpers this pool starts fail to start, as when the
    // system has no thread to give. Before the first work.
    void refuse_helper_starts() noexcept { refuse_starts_ = true; }

    struct Shared;

private:
    // Starts the helpers, once. A thread the system cannot start (for want of
    // threads or of memory) leaves the work to those running.
    void start_helpers();

    std::optional<LineWork> started_;  // the work handed out and not yet finished
    std::size_t started_count_ = 0;
    bool on_helpers_ = false;

    std::unique_ptr<Shared> shared_;  // outlives every helper: they are waited for
    unsigned threads_ = 1;
    bool helpers_started_ = false;
    std::array<HelperThread, max_line_threads> helpers_;  // [0], the caller's place, is never started
    bool let_go_ = false;
    bool refuse_starts_ = false;
};

}  // namespace tavelin
