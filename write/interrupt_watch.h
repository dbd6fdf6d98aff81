// What SIGINT, SIGTERM and, where the system has them, SIGPIPE (the run's
// messages written to a pipe whose reader has gone) and SIGXFSZ (a file grown
// past the file-size limit, `ulimit -f`) do while a run lives: the handler only
// records the signal. A watching thread (started by the first run
// of a process and kept to its end) then waits
// until no thread is creating or committing files, removes every run's
// temporary files once, and ends the process by the same signal, as it would
// have ended without the handler. A thread that meets the recorded signal
// where it would create or commit a file touches no file again and waits for
// that end. Everything OS-specific about it is in interrupt_watch.cpp.
#pragma once

#include <csignal>

namespace tavelin {

// Whether a signal has been recorded since the InterruptCleanup in force began.
[[nodiscard]] bool interrupt_recorded();
// Waits for the end of the process after a recorded signal.
[[noreturn]] void wait_for_interrupt_to_end_process();

// One at a time: the signals' handlers while one lives, and the watcher
// started by the first. Where no thread can be started for the watcher, the
// signals keep what they did before (the run's temporary files then stay
// behind after a signal).
class InterruptCleanup {
public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

private:
    using Handler = void (*)(int);
    bool installed_ = false;
    Handler previous_interrupt_ = SIG_DFL;
    Handler previous_terminate_ = SIG_DFL;
#ifdef SIGPIPE
    Handler previous_pipe_ = SIG_DFL;
#endif
#ifdef SIGXFSZ
    Handler previous_file_size_ = SIG_DFL;
#endif
};

// Test seam: while set, every thread about to create a run's file calls hook
// first (outside any lock), so that a test can hold threads there.
void set_file_creation_hook(void (*hook)());
void call_file_creation_hook();

}  // namespace tavelin
