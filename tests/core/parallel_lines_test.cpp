// Sharing lines among threads: every line once, whatever the count of threads,
// and what a worker throws comes back to the caller.
#include "core/parallel_lines.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "core/conversion_run.h"
#include "tests/support/allocation_fault.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavelin::test {

TEST(LineThreads, EveryLineIsWorkedOnceInRunsOfNeighbours) {
    const std::size_t counts[] = {0, 1, 5, 199, 200, 400};
    for (const unsigned threads : {1u, 2u, 3u, 8u, 16u}) {
        LineThreads pool(threads);
        for (const std::size_t runs_each : {std::size_t{1}, runs_per_thread, most_runs_per_thread}) {
            for (const std::size_t count : counts) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", runs " + std::to_string(runs_each) + ", lines " +
                             std::to_string(count));
                std::vector<int> times(count, 0);
                std::vector<LineRange> ranges(count);
                auto work = [&](LineRange r) {
                    EXPECT_LT(r.begin, r.end);
                    EXPECT_LT(r.thread, pool.threads());
                    for (std::size_t n = r.begin; n < r.end; ++n) {
                        ++times[n];
                        ranges[n] = r;
                    }
                };
                pool.for_ranges(count, work, runs_each);
                for (std::size_t n = 0; n < count; ++n) ASSERT_EQ(times[n], 1) << "line " << n;
                // Runs of one pool differ by one line at most.
                std::size_t shortest = count, longest = 0;
                for (const LineRange& r : ranges) {
                    shortest = std::min(shortest, r.end - r.begin);
                    longest = std::max(longest, r.end - r.begin);
                }
                if (count > 0) {
                    EXPECT_LE(longest - shortest, 1u);
                }
            }
        }
    }
}

TEST(LineThreads, WhatAWorkerThrowsIsThrownOnTheCaller) {
    LineThreads pool(4);
    ASSERT_GE(pool.threads(), 1u);
    std::vector<int> done(200, 0);
    // The last lines' run is a helper's whenever there are helpers.
    auto out_of_memory = [&](LineRange r) {
        for (std::size_t n = r.begin; n < r.end; ++n) done[n] = 1;
        if (r.end == 200) throw std::bad_alloc();
    };
    EXPECT_THROW(pool.for_ranges(200, out_of_memory), std::bad_alloc);
    // Every other run still ended before the caller went on.
    for (std::size_t n = 0; n < 200; ++n) EXPECT_EQ(done[n], 1) << "line " << n;

    // The pool takes further work afterwards; of two throwing runs the first one's exception comes back.
    auto two_fail = [](LineRange r) {
        if (r.begin == 0) throw std::runtime_error("first");
        if (r.end == 200) throw std::logic_error("last");
    };
    try {
        pool.for_ranges(200, two_fail);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    int lines = 0;
    auto count_lines = [&](LineRange r) {
        static_cast<void>(r);
        ++lines;
    };
    LineThreads single(1);
    single.for_ranges(200, count_lines);
    EXPECT_EQ(lines, 1);  // one thread: one run, on the caller
}

}  // namespace tavelin::test

namespace tavelin::test {

TEST(LineThreads, AStartedWorkEndsByFinishWhileTheCallerDoesOtherWork) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        LineThreads pool(threads);
        std::vector<int> times(400, 0);
        auto work = [&](LineRange r) {
            for (std::size_t n = r.begin; n < r.end; ++n) ++times[n];
        };
        // Two works in turn, as a writer makes one block while it writes the other.
        for (int round = 0; round < 2; ++round) {
            pool.start_ranges(200, work);
            pool.finish_ranges();
        }
        pool.start_ranges(400, work);
        pool.start_ranges(0, work);  // starting a work ends the one before
        pool.finish_ranges();
        pool.finish_ranges();  // nothing started: nothing to do
        for (std::size_t n = 0; n < 400; ++n) ASSERT_EQ(times[n], n < 200 ? 3 : 1) << "line " << n;
    }
}

TEST(LineThreads, WhatAStartedWorkThrowsComesBackFromFinish) {
    LineThreads pool(4);
    auto failing = [](LineRange r) {
        if (r.end == 200) throw std::bad_alloc();
    };
    pool.start_ranges(200, failing);
    EXPECT_THROW(pool.finish_ranges(), std::bad_alloc);
    pool.finish_ranges();  // thrown once only
}

TEST(LineThreads, APoolLetGoWithAWorkStartedEndsItFirst) {
    std::vector<int> done(200, 0);
    auto work = [&](LineRange r) {
        for (std::size_t n = r.begin; n < r.end; ++n) done[n] = 1;
    };
    {
        LineThreads pool(8);
        pool.start_ranges(200, work);
    }
    for (std::size_t n = 0; n < 200; ++n) EXPECT_EQ(done[n], 1) << "line " << n;
}

TEST(LineWork, ACopyCallsTheWorkNotTheLineWorkItWasCopiedFrom) {
    int calls = 0;
    auto count = [&](LineRange) { ++calls; };
    std::optional<LineWork> copy;
    {
        LineWork original(count);
        copy.emplace(original);
    }
    (*copy)({0, 1, 0});
    EXPECT_EQ(calls, 1);
}

}  // namespace tavelin::test

namespace tavelin::test {

// An exception on the caller between handing out a work and finishing it
// still waits for the work before the data it fills goes away.
TEST(LineRangesFinisher, AWorkEndsBeforeTheScopeThatHandedItOutIsLeft) {
    std::ostringstream out;
    ConversionRun run(out);
    run.line_threads = 4;
    std::vector<int> done(64, 0);
    try {
        auto slow = [&](LineRange r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (std::size_t n = r.begin; n < r.end; ++n) done[n] = 1;
        };
        const LineRangesFinisher finisher(run);
        run.start_line_ranges(done.size(), slow);
        throw std::runtime_error("the caller fails");
    } catch (const std::runtime_error&) {
    }
    for (std::size_t n = 0; n < done.size(); ++n) EXPECT_EQ(done[n], 1) << "line " << n;
}

// Leaving the scope without an exception leaves the work to the caller, who
// hears what it throws when it finishes it (a finisher in a nested scope
// swallowed the failure of a work handed out further up).
TEST(LineRangesFinisher, ANormalExitLeavesTheWorkAndItsFailureToTheCaller) {
    std::ostringstream out;
    ConversionRun run(out);
    run.line_threads = 4;
    auto failing = [](LineRange r) {
        if (r.begin == 0) throw std::bad_alloc();
    };
    const LineRangesFinisher outer(run);
    run.start_line_ranges(64, failing);
    { const LineRangesFinisher inner(run); }
    EXPECT_THROW(run.finish_line_ranges(), std::bad_alloc);
}

}  // namespace tavelin::test

namespace tavelin::test {

// Helpers the system cannot start leave the work to the caller: every line is
// made once, on the calling thread, and nothing fails.
TEST(LineThreads, HelpersTheSystemCannotStartLeaveTheWorkToTheCaller) {
    std::vector<unsigned> thread_of(200, 99);
    std::vector<int> times(200, 0);
    auto work = [&](LineRange r) {
        // Long enough a run for running helpers to take runs of their own.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (std::size_t n = r.begin; n < r.end; ++n) {
            thread_of[n] = r.thread;
            ++times[n];
        }
    };
    {
        LineThreads pool(4);
        pool.refuse_helper_starts();
        EXPECT_NO_THROW(pool.for_ranges(thread_of.size(), work));
    }
    for (std::size_t n = 0; n < thread_of.size(); ++n) {
        ASSERT_EQ(times[n], 1) << "line " << n;
        ASSERT_EQ(thread_of[n], 0u) << "line " << n;
    }
}

#if TAVELIN_POSIX_THREADS
// Starting the helpers allocates nothing: the allocation fault tests count a
// run's allocations in order, and a helper that started late would move them.
TEST(LineThreads, HelpersStartWithoutAllocating) {
    LineThreads pool(8);
    std::vector<int> done(100, 0);
    auto work = [&](LineRange r) {
        for (std::size_t n = r.begin; n < r.end; ++n) done[n] = 1;
    };
    arm_allocation_fault(1);
    pool.start_ranges(done.size(), work);
    EXPECT_EQ(disarm_allocation_fault(), 0);
    pool.finish_ranges();
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), 100);
}
#endif

}  // namespace tavelin::test

namespace tavelin::test {

// A caller that uses the first lines while the rest are made: each block it
// waits for is whole when the wait returns, and every line is made once,
// with the caller taking runs while it waits.
TEST(HelpUntil, EachBlockWaitedForIsWholeAndEveryLineIsMadeOnce) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::ostringstream out;
        ConversionRun run(out);
        run.line_threads = threads;
        constexpr std::size_t lines = 400;
        LinesMade made(lines);
        std::vector<int> times(lines, 0);
        auto work = [&](LineRange r) {
            const MarkLinesMade mark(made, r);
            for (std::size_t n = r.begin; n < r.end; ++n) ++times[n];
        };
        run.start_line_ranges(lines, work, max_line_threads, most_runs_per_thread);
        for (std::size_t first = 0; first < lines; first += 100) {
            run.help_until([&] { return made.made(first, first + 100); });
            for (std::size_t n = first; n < first + 100; ++n) ASSERT_EQ(times[n], 1) << "line " << n;
        }
        EXPECT_TRUE(made.all_made());
        run.finish_line_ranges();
        for (std::size_t n = 0; n < lines; ++n) ASSERT_EQ(times[n], 1) << "line " << n;
    }
}

// A run that throws still marks its lines, so that a wait for them ends; the
// failure comes back when the work is finished (alone, from the wait).
TEST(HelpUntil, ARunThatThrowsEndsTheWaitAndFailsTheWork) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::ostringstream out;
        ConversionRun run(out);
        run.line_threads = threads;
        LinesMade made(200);
        auto failing = [&](LineRange r) {
            const MarkLinesMade mark(made, r);
            if (r.begin <= 150 && 150 < r.end) throw std::bad_alloc();
        };
        const LineRangesFinisher finisher(run);
        run.start_line_ranges(200, failing);
        if (threads == 1) {
            EXPECT_THROW(run.help_until([&] { return made.all_made(); }), std::bad_alloc);
        } else {
            run.help_until([&] { return made.all_made(); });
            EXPECT_THROW(run.finish_line_ranges(), std::bad_alloc);
        }
        EXPECT_TRUE(made.all_made());
    }
}

}  // namespace tavelin::test

namespace tavelin::test {

// Helpers let go leave at once; a work started after that runs on the calling
// thread alone, and the pool still ends (it waits for helpers that have left).
TEST(LineThreads, AWorkAfterTheHelpersAreLetGoRunsOnTheCaller) {
    LineThreads pool(4);
    std::vector<unsigned> thread_of(200, 99);
    auto work = [&](LineRange r) {
        for (std::size_t n = r.begin; n < r.end; ++n) thread_of[n] = r.thread;
    };
    pool.for_ranges(thread_of.size(), work);  // the helpers start
    pool.let_go();
    pool.let_go();  // once is enough
    std::fill(thread_of.begin(), thread_of.end(), 99u);
    pool.for_ranges(thread_of.size(), work);
    for (std::size_t n = 0; n < thread_of.size(); ++n) ASSERT_EQ(thread_of[n], 0u) << "line " << n;
}

}  // namespace tavelin::test
