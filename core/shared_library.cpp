// The system's loader of shared libraries (POSIX): the one place that calls it.
#include "core/shared_library.h"

#include <dlfcn.h>

namespace tavelin {

namespace {

std::string last_error(const char* fallback) {
    const char* text = dlerror();
    return text ? text : fallback;
}

}  // namespace

// RTLD_NOW: a library lacking a function it needs fails here, with the reason,
// not in the middle of a picture. RTLD_LOCAL: its names stay its own.
// RTLD_NODELETE: closing never unloads it; a decoder may leave thread-local
// destructors or exit handlers behind, which must find their code mapped.
SharedLibrary::SharedLibrary(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!handle_) error_ = last_error(file);
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::address(const char* name) {
    if (!handle_ || !error_.empty()) return nullptr;
    dlerror();  // a symbol's address may be null without an error: clear the last one
    void* found = dlsym(handle_, name);
    if (!found) error_ = last_error(name);
    return found;
}

}  // namespace tavelin
