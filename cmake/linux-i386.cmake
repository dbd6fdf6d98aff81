# 32-bit Linux on a 64-bit Debian machine: g++ -m32 (Debian's g++-multilib).
# Libraries found with find_package come from Debian's i386 packages
# (dpkg --add-architecture i386, then apt-get install name-dev:i386), never
# from the machine's 64-bit ones.
# SSE2 arithmetic (-mfpmath=sse) rounds every float and double as the 64-bit
# build does; the x87 unit's longer intermediates would change fitted pixels,
# and so the output files, from one build to the other.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_SYSTEM_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
