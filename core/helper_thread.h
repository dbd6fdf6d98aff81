// A thread of the line helpers, on a stack of its own size.
//
// A new thread's default stack is large (8 MiB on many systems), and the C
// library keeps the stacks of threads that have ended for later threads only
// up to a total size. With stacks of that size and eight helpers a run,
// several stacks would be mapped afresh at every start and given back at
// every wait, and giving back memory interrupts every processor the program
// runs on. A helper's work keeps its data off the stack (line lists, rows and
// results live in the run's memory), so a small stack serves it, and the
// stacks of every helper stay within what the library keeps. Where the system
// has no POSIX threads, the standard thread with the default stack stands in.
#pragma once

#include <cstddef>

#if __has_include(<pthread.h>)
#include <pthread.h>
#define TAVELIN_POSIX_THREADS 1
#else
#include <thread>
#define TAVELIN_POSIX_THREADS 0
#endif

namespace tavelin {

// The stack of a helper thread: ample for its few, small frames (sanitizer
// builds, whose frames are several times larger, included).
inline constexpr std::size_t helper_stack_bytes = 256 * 1024;

class HelperThread {
public:
    HelperThread() = default;
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;
    // A thread still running must be waited for first.
    ~HelperThread() = default;

    // Runs body(context) on a new thread; false when the system has no thread
    // (or no memory for one) to give. body must not throw, and the object
    // stays where it is while the thread runs.
    bool start(void (*body)(void*) noexcept, void* context) noexcept;
    // Waits for the thread to end; nothing when none was started.
    void join() noexcept;
    // Lets the thread run on without anyone waiting for it (it ends by itself
    // or with the process); the object may then start another.
    void detach() noexcept;

private:
#if TAVELIN_POSIX_THREADS
    static void* run(void* self);

    pthread_t handle_{};
    bool started_ = false;
    void (*body_)(void*) noexcept = nullptr;
    void* context_ = nullptr;
#else
    std::thread thread_;
#endif
};

}  // namespace tavelin
