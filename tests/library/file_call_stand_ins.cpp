// Stand-ins for the C library's file calls (see file_calls.h): functions of
// the same names in the test program, which the dynamic linker binds ahead of
// the C library's. No header declaring the calls is included here, so the
// stand-ins can take their arguments as plain types: all the linker sees is
// the name.
#if defined(__linux__)

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>

extern "C" bool tavelin_test_refuse_file_call(const char* name);

// A stand-in that refuses while armed and otherwise hands the call on.
#define TAVELIN_STAND_IN(result, name, failed, parameters, arguments)             \
    extern "C" result name parameters {                                           \
        if (tavelin_test_refuse_file_call(#name)) return failed;                  \
        using Next = result(*) parameters;                                        \
        static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, #name)); \
        return next arguments;                                                    \
    }

using Text = const char*;
TAVELIN_STAND_IN(void*, fopen, nullptr, (Text p, Text m), (p, m))
TAVELIN_STAND_IN(void*, fopen64, nullptr, (Text p, Text m), (p, m))
TAVELIN_STAND_IN(void*, freopen, nullptr, (Text p, Text m, void* f), (p, m, f))
TAVELIN_STAND_IN(void*, freopen64, nullptr, (Text p, Text m, void* f), (p, m, f))
TAVELIN_STAND_IN(int, creat, -1, (Text p, unsigned m), (p, m))
TAVELIN_STAND_IN(int, creat64, -1, (Text p, unsigned m), (p, m))
TAVELIN_STAND_IN(int, rename, -1, (Text a, Text b), (a, b))
TAVELIN_STAND_IN(int, renameat, -1, (int d, Text a, int e, Text b), (d, a, e, b))
TAVELIN_STAND_IN(int, renameat2, -1, (int d, Text a, int e, Text b, unsigned f), (d, a, e, b, f))
TAVELIN_STAND_IN(int, unlink, -1, (Text p), (p))
TAVELIN_STAND_IN(int, unlinkat, -1, (int d, Text p, int f), (d, p, f))
TAVELIN_STAND_IN(int, remove, -1, (Text p), (p))
TAVELIN_STAND_IN(int, mkdir, -1, (Text p, unsigned m), (p, m))
TAVELIN_STAND_IN(int, rmdir, -1, (Text p), (p))
TAVELIN_STAND_IN(int, link, -1, (Text a, Text b), (a, b))
TAVELIN_STAND_IN(int, linkat, -1, (int d, Text a, int e, Text b, int f), (d, a, e, b, f))
TAVELIN_STAND_IN(int, symlink, -1, (Text a, Text b), (a, b))
TAVELIN_STAND_IN(int, stat, -1, (Text p, void* s), (p, s))
TAVELIN_STAND_IN(int, stat64, -1, (Text p, void* s), (p, s))
TAVELIN_STAND_IN(int, lstat, -1, (Text p, void* s), (p, s))
TAVELIN_STAND_IN(int, lstat64, -1, (Text p, void* s), (p, s))
TAVELIN_STAND_IN(int, fstatat, -1, (int d, Text p, void* s, int f), (d, p, s, f))
TAVELIN_STAND_IN(int, fstatat64, -1, (int d, Text p, void* s, int f), (d, p, s, f))
TAVELIN_STAND_IN(int, statx, -1, (int d, Text p, int f, unsigned m, void* s), (d, p, f, m, s))
TAVELIN_STAND_IN(int, access, -1, (Text p, int m), (p, m))
TAVELIN_STAND_IN(int, faccessat, -1, (int d, Text p, int m, int f), (d, p, m, f))
TAVELIN_STAND_IN(void*, opendir, nullptr, (Text p), (p))
TAVELIN_STAND_IN(int, truncate, -1, (Text p, long l), (p, l))
TAVELIN_STAND_IN(int, chmod, -1, (Text p, unsigned m), (p, m))

// open and openat take a mode only when they may create the file.
namespace {

constexpr int creating_flags = 0100 | 020000000;  // O_CREAT, O_TMPFILE

using Open = int (*)(Text, int, ...);
using OpenAt = int (*)(int, Text, int, ...);

int open_next(const char* name, Text path, int flags, unsigned mode) {
    if (tavelin_test_refuse_file_call(name)) return -1;
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name))(path, flags, mode);
}

int openat_next(const char* name, int folder, Text path, int flags, unsigned mode) {
    if (tavelin_test_refuse_file_call(name)) return -1;
    return reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name))(folder, path, flags, mode);
}

}  // namespace

#define TAVELIN_MODE_OF(flags)         \
    unsigned mode = 0;                 \
    if ((flags)&creating_flags) {      \
        va_list rest;                  \
        va_start(rest, flags);         \
        mode = va_arg(rest, unsigned); \
        va_end(rest);                  \
    }

extern "C" int open(Text p, int flags, ...) {
    TAVELIN_MODE_OF(flags)
    return open_next("open", p, flags, mode);
}
extern "C" int open64(Text p, int flags, ...) {
    TAVELIN_MODE_OF(flags)
    return open_next("open64", p, flags, mode);
}
extern "C" int openat(int d, Text p, int flags, ...) {
    TAVELIN_MODE_OF(flags)
    return openat_next("openat", d, p, flags, mode);
}
extern "C" int openat64(int d, Text p, int flags, ...) {
    TAVELIN_MODE_OF(flags)
    return openat_next("openat64", d, p, flags, mode);
}

#endif
