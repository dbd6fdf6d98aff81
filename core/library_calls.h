// The table of a picture library's functions that a reader calls through.
//
// Where the build opens the reader's library at run time, CMake compiles the
// reader with TAVELIN_OPENED_LIBRARY_FILE set to the library's file name (e.g.
// "libheif.so.1"), and the table is filled from the library opened for the
// reading; elsewhere (the static Windows build, a build asked to link it) from
// the linked functions. The library's own header gives every function's type,
// so a table entry has exactly the type of the function it stands for.
//
// A reader lists its functions once, as an X-macro, and declares its table:
//   #define TAVELIN_X_CALLS(call) call(x_open) call(x_close) ...
//   TAVELIN_CALL_TABLE(X, TAVELIN_X_CALLS)
// X's members are the functions; X().missing() is empty when every one was
// found, else why the library or a function of it could not be had.
#pragma once

#include <string>

#define TAVELIN_CALL_POINTER(name) decltype(&::name) name = nullptr;

#ifdef TAVELIN_OPENED_LIBRARY_FILE

#include "core/shared_library.h"

#define TAVELIN_CALL_FOUND(name) library.find(name, #name);
#define TAVELIN_CALL_TABLE(Table, LIST)                                       \
    struct Table {                                                            \
        LIST(TAVELIN_CALL_POINTER)                                            \
        ::tavelin::SharedLibrary library{TAVELIN_OPENED_LIBRARY_FILE};        \
        Table() { LIST(TAVELIN_CALL_FOUND) }                                  \
        [[nodiscard]] std::string missing() const { return library.error(); } \
    };

#else

#define TAVELIN_CALL_LINKED(name) name = &::name;
#define TAVELIN_CALL_TABLE(Table, LIST)                          \
    struct Table {                                               \
        LIST(TAVELIN_CALL_POINTER)                               \
        Table() { LIST(TAVELIN_CALL_LINKED) }                    \
        [[nodiscard]] std::string missing() const { return {}; } \
    };

#endif
