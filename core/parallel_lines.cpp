#include "core/parallel_lines.h"

#include "core/processor_count.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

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
    static const unsigned threads = std::clamp(usable_processors(), 1u, 8u);
    return threads;
}

// The work handed out and the helpers' state. A work is handed out under the
// lock; its runs are taken, and the helpers leave it, without the lock.
struct LineThreads::Shared {
    explicit Shared(unsigned threads) : threads(threads) {}

    const unsigned threads;  // the caller and the helpers asked for
    std::mutex mutex;
    std::condition_variable wake;  // new work, or stopping
    std::condition_variable idle;  // a helper has left the work
    // Set under the lock; read without it by the threads that wait a little
    // before they sleep.
    std::atomic<std::uint64_t> generation = 0;  // counts the works handed out
    std::atomic<bool> stopping = false;
    std::atomic<std::size_t> busy = 0;  // helpers inside the current work: entered under the lock
    // The current work; set only while no helper is busy.
    const LineWork* work = nullptr;
    std::size_t count = 0;
    std::size_t runs = 0;
    std::atomic<std::size_t> next_run = 0;  // taken without the lock: runs end together
    std::array<std::exception_ptr, most_runs_per_thread * max_line_threads> thrown{};
    // What each helper's thread is started with: the pool and its number.
    struct Seat {
        Shared* shared;
        unsigned thread;
    };
    std::array<Seat, max_line_threads> seats{};

    static void helper_main(void* seat) noexcept;
    void helper_loop(unsigned thread);
    [[nodiscard]] bool join_next_work(std::uint64_t& seen);
    void wait_until_idle(std::unique_lock<std::mutex>& lock);
    void take_runs(unsigned thread) noexcept;
    [[nodiscard]] bool take_run(unsigned thread) noexcept;
};

namespace {

// How long a thread that waits for the others keeps looking before it sleeps.
// The works of one run follow one another within a fraction of a millisecond,
// and waking a sleeping thread costs more than most of them.
constexpr std::chrono::microseconds spin_time{300};

// Calls done() until it is true or the spin time has passed, giving up the
// processor between calls; the caller then looks again under the lock.
template <typename Done>
void spin_until(Done done) {
    const auto give_up = std::chrono::steady_clock::now() + spin_time;
    while (!done() && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
}

}  // namespace

LineThreads::LineThreads(unsigned threads)
    : shared_(std::make_unique<Shared>(static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, max_line_threads)))),
      threads_(shared_->threads) {}

void LineThreads::start_helpers() {
    if (helpers_started_) return;
    helpers_started_ = true;
    Shared& s = *shared_;
    for (unsigned thread = 1; thread < s.threads; ++thread) {
        s.seats[thread] = {&s, thread};
        // No more threads to be had: those running share the work.
        if (refuse_starts_ || !helpers_[thread].start(&Shared::helper_main, &s.seats[thread])) break;
    }
}

LineThreads::~LineThreads() {
    // A work still under way refers to the caller's data: it ends first.
    try {
        finish_ranges();
    } catch (...) {
        // Its failure was the caller's to hear; the caller is going away.
    }
    let_go();
    for (HelperThread& helper : helpers_) helper.join();
}

void LineThreads::let_go() noexcept {
    if (let_go_) return;
    let_go_ = true;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
}

void LineThreads::Shared::helper_main(void* seat) noexcept {
    const Seat& s = *static_cast<const Seat*>(seat);
    s.shared->helper_loop(s.thread);
}

void LineThreads::Shared::helper_loop(unsigned thread) {
    // A helper that starts while a work is under way takes part in it; one
    // that starts after it has ended finds no run left.
    std::uint64_t seen = 0;
    while (join_next_work(seen)) {
        take_runs(thread);
        // Only the last helper to leave takes the lock, to wake a caller that
        // may sleep on it: the others leave without waiting on one another.
        if (--busy == 0) {
            const std::lock_guard lock(mutex);
            idle.notify_all();
        }
    }
}

// Waits for a work newer than `seen` and enters it; false on stopping.
bool LineThreads::Shared::join_next_work(std::uint64_t& seen) {
    spin_until([&] { return stopping || generation != seen; });
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stopping || generation != seen; });
    if (stopping) return false;
    seen = generation;
    ++busy;
    return true;
}

// Waits, holding the lock, until no helper is inside a work.
void LineThreads::Shared::wait_until_idle(std::unique_lock<std::mutex>& lock) {
    if (busy != 0) {
        lock.unlock();
        spin_until([&] { return busy == 0; });
        lock.lock();
    }
    idle.wait(lock, [&] { return busy == 0; });
}

// Takes runs of the current work until none is left.
void LineThreads::Shared::take_runs(unsigned thread) noexcept {
    while (take_run(thread)) {
    }
}

// Takes one run of the current work, keeping what it throws; false when none is left.
bool LineThreads::Shared::take_run(unsigned thread) noexcept {
    // The work's fields were set under the lock before this thread entered
    // it, and stay as they are until every helper has left.
    const std::size_t k = next_run++;
    if (k >= runs) return false;
    try {
        LineRange range = run_of(count, runs, k);
        range.thread = thread;
        (*work)(range);
    } catch (...) {
        thrown[k] = std::current_exception();
    }
    return true;
}

void LineThreads::for_ranges(std::size_t count, LineWork work, std::size_t runs_each) {
    start_ranges(count, work, runs_each);
    finish_ranges();
}

void LineThreads::start_ranges(std::size_t count, LineWork work, std::size_t runs_each) {
    finish_ranges();
    const std::size_t each = std::clamp<std::size_t>(runs_each, 1, most_runs_per_thread);
    const std::size_t runs = threads() == 1 ? 1 : std::min<std::size_t>(count, each * threads());
    started_.emplace(work);
    started_count_ = count;
    on_helpers_ = runs > 1 && !let_go_;
    if (!on_helpers_) return;
    Shared& s = *shared_;
    {
        std::unique_lock lock(s.mutex);
        // A helper that woke late for the last work may still be leaving it.
        s.wait_until_idle(lock);
        s.work = &*started_;
        s.count = count;
        s.runs = runs;
        s.next_run = 0;
        std::fill_n(s.thrown.begin(), runs, nullptr);
        ++s.generation;
    }
    s.wake.notify_all();
    // The first work is handed out before the helpers start, so that each
    // takes part from the moment it runs.
    start_helpers();
}

bool LineThreads::take_range() {
    if (!started_) return false;
    if (on_helpers_) return shared_->take_run(0);
    // Alone, the caller does the whole work at once, as finish_ranges would.
    if (started_count_ == 0) return false;
    (*started_)({0, std::exchange(started_count_, 0)});
    return true;
}

void LineThreads::finish_ranges() {
    if (!started_) return;
    if (!on_helpers_) {
        const LineWork work = *started_;
        started_.reset();
        if (started_count_ > 0) work({0, started_count_});
        return;
    }
    Shared& s = *shared_;
    s.take_runs(0);
    {
        // Every run is taken; those on helpers end before their helper leaves.
        std::unique_lock lock(s.mutex);
        s.wait_until_idle(lock);
        s.work = nullptr;
    }
    started_.reset();
    for (std::size_t k = 0; k < s.runs; ++k)
        if (s.thrown[k]) std::rethrow_exception(s.thrown[k]);
}

}  // namespace tavelin
