// Work on the lines of a picture shared among threads.
//
// The lines of a 3200-colour picture or of a grey screen are each converted on
// their own, so they can be split into runs of neighbouring lines, one run a
// thread, each writing only into its own lines of the result. The split never
// changes what a line becomes: any number of threads gives the same bytes.
//
// Workers print nothing, write no files and should allocate nothing (the
// allocation fault tests count allocations in order): the threads themselves
// are made on the calling thread before any work starts. An exception in a
// worker is carried back and thrown again on the calling thread once every
// worker has ended, so std::bad_alloc still ends the run the usual way.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace tavelin {

// Most threads the lines of one picture are ever shared among.
inline constexpr unsigned max_line_threads = 16;

// The default for a run: the machine's hardware concurrency, at most 8 (more
// gains nothing on 200 lines), at least 1.
[[nodiscard]] unsigned default_line_threads();

// A range of lines [begin, end) and the worker (0 = the calling thread) that
// converts them.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    unsigned worker = 0;
};

// Type-erased reference to the caller's work, so that nothing is copied or
// allocated to hand it to a thread.
class LineWork {
public:
    template <typename Work>
        requires std::is_invocable_v<Work&, LineRange>
    LineWork(Work& work)  // NOLINT: converts the caller's callable in place
        : context_(std::addressof(work)), call_([](void* c, LineRange r) { (*static_cast<Work*>(c))(r); }) {}
    void operator()(LineRange range) const { call_(context_, range); }

private:
    void* context_;
    void (*call_)(void*, LineRange);
};

// Splits lines 0 to count - 1 into at most `threads` runs of neighbouring lines
// (as even as they divide) and calls work once for each run, the first run on
// the calling thread. Returns when all have ended; throws again the exception of
// the first run that threw. A thread the system cannot start leaves its lines to
// the calling thread.
void for_line_ranges(std::size_t count, unsigned threads, LineWork work);

// The same, line by line: line(n) for every n in 0 to count - 1.
template <typename Line>
void for_each_line(std::size_t count, unsigned threads, Line line) {
    auto ranges = [&line](LineRange r) {
        for (std::size_t n = r.begin; n < r.end; ++n) line(n);
    };
    for_line_ranges(count, threads, ranges);
}

}  // namespace tavelin
