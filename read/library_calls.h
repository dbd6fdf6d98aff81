// The table of a picture library's functions that a reader calls through.
//
// Where the build opens the library at run time (CMake defines
// TAVELIN_<NAME>_LIBRARY_FILE as its file name, e.g. "libheif.so.1"), the
// table is filled from the library opened for the reading; elsewhere (the
// static Windows build, a build asked to link it) from the linked functions.
// The library's own header gives every function's type, so a table entry has
// exactly the type of the function it stands for.
//
// A reader lists its functions once, as an X-macro, and builds its table with:
//   struct Calls {
//       LIST(TAVELIN_CALL_POINTER)
//   #ifdef TAVELIN_X_LIBRARY_FILE
//       SharedLibrary library{TAVELIN_X_LIBRARY_FILE};
//       Calls() { LIST(TAVELIN_CALL_FOUND) }
//   #else
//       Calls() { LIST(TAVELIN_CALL_LINKED) }
//   #endif
//   };
#pragma once

#include "read/shared_library.h"

#define TAVELIN_CALL_POINTER(name) decltype(&::name) name = nullptr;
#define TAVELIN_CALL_FOUND(name) library.find(name, #name);
#define TAVELIN_CALL_LINKED(name) name = &::name;
