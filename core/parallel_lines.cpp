#include "core/parallel_lines.h"

#include <algorithm>
#include <array>
#include <exception>
#include <system_error>
#include <thread>

namespace tavelin {

namespace {

// Run k of `runs` over count lines: the first count % runs runs take one line more.
LineRange run_of(std::size_t count, std::size_t runs, std::size_t k) {
    const std::size_t base = count / runs, extra = count % runs;
    const std::size_t begin = k * base + std::min(k, extra);
    return {begin, begin + base + (k < extra ? 1 : 0), static_cast<unsigned>(k)};
}

// Calls work, keeping what it throws for the calling thread.
void run_caught(const LineWork& work, LineRange range, std::exception_ptr& thrown) noexcept {
    try {
        work(range);
    } catch (...) {
        thrown = std::current_exception();
    }
}

}  // namespace

unsigned default_line_threads() {
    // Asked once: the answer is the machine's, the same for every run.
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return threads;
}

void for_line_ranges(std::size_t count, unsigned threads, LineWork work) {
    const std::size_t runs = std::min<std::size_t>({count, std::max(threads, 1u), max_line_threads});
    if (runs <= 1) {
        if (count > 0) work({0, count, 0});
        return;
    }
    std::array<std::exception_ptr, max_line_threads> thrown{};
    std::array<std::thread, max_line_threads> workers{};
    std::array<bool, max_line_threads> started{};
    std::exception_ptr starting;  // what making a thread threw (std::bad_alloc)
    for (std::size_t k = 1; k < runs && !starting; ++k) {
        try {
            workers[k] = std::thread(run_caught, std::cref(work), run_of(count, runs, k), std::ref(thrown[k]));
            started[k] = true;
        } catch (const std::system_error&) {
            // No thread to be had: this run is done on the calling thread below.
        } catch (...) {
            starting = std::current_exception();
        }
    }
    if (!starting) {
        run_caught(work, run_of(count, runs, 0), thrown[0]);
        for (std::size_t k = 1; k < runs; ++k)
            if (!started[k]) run_caught(work, run_of(count, runs, k), thrown[k]);
    }
    for (std::size_t k = 1; k < runs; ++k)
        if (workers[k].joinable()) workers[k].join();
    if (starting) std::rethrow_exception(starting);
    for (std::size_t k = 0; k < runs; ++k)
        if (thrown[k]) std::rethrow_exception(thrown[k]);
}

}  // namespace tavelin
