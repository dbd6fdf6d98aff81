# 32-bit Linux on a 64-bit Debian machine: g++ -m32 (Debian's g++-multilib).
# Libraries found with find_package come from Debian's i386 packages
# (dpkg --add-architecture i386, then apt-get install name-dev:i386), never
# from the machine's 64-bit ones.
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_SYSTEM_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
