// A picture library opened while the program runs, by its file name, so that
// a run that never reads that library's format never loads it (nor the
// decoders it pulls in). The system keeps one copy loaded for the rest of the
// run once it is opened: opening it again for the next file finds that copy.
// Only builds that open libraries at run time have it (core/library_calls.h).
#pragma once

#include <string>

namespace tavelin {

class SharedLibrary {
public:
    // Opens the library, resolving all it needs now; error() says why not.
    explicit SharedLibrary(const char* file);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets `call` to the library's function of that name; once one is missing
    // (or the library is not open), error() says which and calls stay null.
    template <class Function>
    void find(Function& call, const char* name) {
        call = reinterpret_cast<Function>(address(name));
    }

    // Empty when the library is open and had every function asked for.
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    void* address(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace tavelin
