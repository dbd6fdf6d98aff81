# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The programs are linked statically, so they start without the compiler's DLLs,
# and ctest runs them under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVELIN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVELIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVELIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVELIN_MINGW_PREFIX}-windres)

# Libraries and headers only from the MinGW tree, programs from the build
# machine. find_package looks in /usr/x86_64-w64-mingw32: Debian packages MinGW
# builds of a few libraries there (libz-mingw-w64-dev); the picture libraries,
# which it lacks, cmake/windows-libraries.sh builds from Debian's sources into
# a folder the project puts before this one (TAVELIN_WINDOWS_LIBRARIES).
set(CMAKE_FIND_ROOT_PATH /usr/${TAVELIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TAVELIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TAVELIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVELIN_WINE})
endif()
