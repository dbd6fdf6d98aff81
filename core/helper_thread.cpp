#include "core/helper_thread.h"

namespace tavelin {

#if TAVELIN_POSIX_THREADS

void* HelperThread::run(void* self) {
    const auto& thread = *static_cast<const HelperThread*>(self);
    thread.body_(thread.context_);
    return nullptr;
}

bool HelperThread::start(void (*body)(void*) noexcept, void* context) noexcept {
    if (started_) return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // A system that refuses the size (below its least) starts the thread with its default.
    (void)pthread_attr_setstacksize(&attributes, helper_stack_bytes);
    // The thread finds its body here: nothing is allocated to start it.
    body_ = body;
    context_ = context;
    started_ = pthread_create(&handle_, &attributes, &HelperThread::run, this) == 0;
    pthread_attr_destroy(&attributes);
    return started_;
}

void HelperThread::join() noexcept {
    if (!started_) return;
    pthread_join(handle_, nullptr);
    started_ = false;
}

void HelperThread::detach() noexcept {
    if (!started_) return;
    pthread_detach(handle_);
    started_ = false;
}

#else

bool HelperThread::start(void (*body)(void*) noexcept, void* context) noexcept {
    if (thread_.joinable()) return false;
    try {
        thread_ = std::thread(body, context);
    } catch (...) {
        return false;
    }
    return true;
}

void HelperThread::join() noexcept {
    try {
        if (thread_.joinable()) thread_.join();
    } catch (...) {
        // A thread that cannot be waited for has gone.
    }
}

void HelperThread::detach() noexcept {
    try {
        if (thread_.joinable()) thread_.detach();
    } catch (...) {
        // A thread that cannot be let go has gone.
    }
}

#endif

}  // namespace tavelin
