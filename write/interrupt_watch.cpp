#include "write/interrupt_watch.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/helper_thread.h"
#include "write/pending_outputs.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavelin {

namespace {

std::atomic<int> recorded_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<void (*)()> creation_hook{nullptr};

// The cleanup and the end: runs once, on the watcher (or, on Windows, on the
// thread the system runs the handler on).
[[noreturn]] void end_by_signal(int signal_number) {
    remove_outputs_for_interrupt();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    // A signal whose default is not the end (none of ours) still ends the run.
    std::_Exit(128 + signal_number);
}

bool record(int signal_number) {
    int none = 0;
    return recorded_signal.compare_exchange_strong(none, signal_number);
}

#ifdef _WIN32

// The system runs a console interrupt's handler on a thread of its own, and
// other signals are raised by the program itself: the cleanup can run here.
extern "C" void record_signal(int signal_number) {
    if (record(signal_number)) end_by_signal(signal_number);
}

bool start_watcher() { return true; }

#else

// The handler's only way to the watcher: one byte down a pipe.
//
// The watcher is started by the first cleanup of a process and stays, blocked
// on the pipe, until the process ends. Starting a thread for every run and
// waiting for it to leave at the end cost two wake-ups of another processor,
// 30-100 microseconds together, more than the whole work of a small picture,
// and a process of many runs (the tests, the route benchmark) paid them at
// every run. Between runs no handler of ours is installed, so nothing writes
// to the pipe then. A child made by fork has no thread but the one that made
// it: it starts a watcher of its own, on a pipe of its own.
int wake_pipe[2] = {-1, -1};
pid_t watching_process = 0;
HelperThread watcher;

extern "C" void record_signal(int signal_number) {
    const int saved = errno;
    if (record(signal_number)) {
        const char byte = 1;
        (void)!::write(wake_pipe[1], &byte, 1);
    }
    errno = saved;
}

void watch(void*) noexcept {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(wake_pipe[0], &byte, 1);
        if (got == 1) end_by_signal(recorded_signal.load());
        if (got == 0 || errno != EINTR) return;
    }
}

void close_pipe() {
    for (int& end : wake_pipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

// The pipe is the process's own: a program it starts does not inherit it.
bool open_pipe() {
    if (::pipe(wake_pipe) != 0) return false;
    for (const int end : wake_pipe)
        if (::fcntl(end, F_SETFD, FD_CLOEXEC) != 0) {
            close_pipe();
            return false;
        }
    return true;
}

bool start_watcher() {
    if (watching_process == ::getpid()) return true;
    close_pipe();  // the parent's, in a child made by fork
    if (!open_pipe()) return false;
    if (!watcher.start(&watch, nullptr)) {
        close_pipe();
        return false;
    }
    watcher.detach();
    watching_process = ::getpid();
    return true;
}

#endif

using Handler = void (*)(int);

// Keeps a signal ignored when the run was started with it ignored.
Handler install(int signal_number) {
    const Handler previous = std::signal(signal_number, record_signal);
    if (previous == SIG_IGN) std::signal(signal_number, SIG_IGN);
    return previous;
}

void restore(int signal_number, Handler previous) {
    if (previous != SIG_ERR) std::signal(signal_number, previous);
}

}  // namespace

bool interrupt_recorded() { return recorded_signal.load() != 0; }

void wait_for_interrupt_to_end_process() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

InterruptCleanup::InterruptCleanup() {
    recorded_signal.store(0);
    if (!start_watcher()) return;
    installed_ = true;
    previous_interrupt_ = install(SIGINT);
    previous_terminate_ = install(SIGTERM);
#ifdef SIGPIPE
    previous_pipe_ = install(SIGPIPE);
#endif
#ifdef SIGXFSZ
    previous_file_size_ = install(SIGXFSZ);
#endif
}

InterruptCleanup::~InterruptCleanup() {
    if (!installed_) return;
    restore(SIGINT, previous_interrupt_);
    restore(SIGTERM, previous_terminate_);
#ifdef SIGPIPE
    restore(SIGPIPE, previous_pipe_);
#endif
#ifdef SIGXFSZ
    restore(SIGXFSZ, previous_file_size_);
#endif
    // A signal recorded by now is being handled by the watcher, which ends
    // the process: the run goes no further.
    if (interrupt_recorded()) wait_for_interrupt_to_end_process();
}

void set_file_creation_hook(void (*hook)()) { creation_hook.store(hook); }

void call_file_creation_hook() {
    if (auto hook = creation_hook.load()) hook();
}

}  // namespace tavelin
