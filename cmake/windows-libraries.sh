#!/bin/sh
# The picture libraries of the Windows programs, built from Debian's source
# packages: Debian has MinGW-w64 builds of zlib (libz-mingw-w64-dev) but of no
# picture library, so this fetches the sources Debian builds its own packages
# from (with Debian's patches, security fixes included) and builds them static
# for 64-bit Windows into PREFIX.
#
#   cmake/windows-libraries.sh PREFIX
#
# The windows preset runs it as it configures, and .ci/run as a step of its
# own. A run asks the machine's Debian mirrors which versions they have and
# builds only when the versions, this script, the toolchain file or the
# compiler changed since the libraries in PREFIX were built (PREFIX/stamp
# lists them); otherwise it leaves PREFIX as it is. It never touches the
# machine's apt configuration: the source list, apt's lists and the sources
# live in a temporary folder that is removed as the script ends. It fails,
# naming what is missing, when a source package cannot be had or a build fails.
#
# A library is one line of LIBRARIES (its Debian source package) and two
# functions named for that package (non-alphanumerics as _):
#   build_NAME SOURCE_DIR   builds it and installs it into $new, its status
#                           that of the build (set -e does not reach it here)
#   notices_NAME            prints the files of its licence notices, relative
#                           to its source folder; they are copied into
#                           $new/share/licenses/NAME/.
# Libraries are built in the order of the list: one may use those before it.
set -eu

LIBRARIES="libpng1.6 libjpeg-turbo giflib lcms2 libwebp tiff"

triplet=x86_64-w64-mingw32
mingw_root=/usr/$triplet
zlib_library=$mingw_root/lib/libz.a

fail() {
    printf 'windows-libraries: %s\n' "$*" >&2
    exit 1
}
say() {
    printf 'windows-libraries: %s\n' "$*"
}

[ $# -eq 1 ] || fail "usage: $0 PREFIX (the folder the libraries are installed into)"
here=$(cd "$(dirname "$0")" && pwd)
script="$here/$(basename "$0")"
toolchain="$here/windows/mingw-w64-x86_64.cmake"
case "$1" in /*) prefix=$1 ;; *) prefix=$(pwd)/$1 ;; esac
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -le 8 ] || jobs=8

command -v $triplet-gcc-posix >/dev/null 2>&1 || fail "$triplet-gcc-posix not found (Debian: gcc-mingw-w64-x86-64-posix)"
command -v dpkg-source >/dev/null 2>&1 || fail "dpkg-source not found (Debian: dpkg-dev), which unpacks the source packages"
[ -f "$zlib_library" ] || fail "$zlib_library not found (Debian: libz-mingw-w64-dev)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
# apt fetches as its own user, who must reach the lists folder.
chmod 755 "$work"
# Whatever a library's build writes outside its own folder lands here.
cd "$work"

# --- Debian's sources, through a source list of this script's own ------------

# Every mirror the machine's apt uses, as a source of source packages.
mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$work/apt/parts/machine.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$sources" >"$work/apt/parts/$(basename "$sources")"
done
apt_get() {
    apt-get -q -o Dir::Etc::SourceParts="$work/apt/parts" -o Dir::Etc::SourceList=/dev/null \
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" \
        -o Dir::State::status=/dev/null "$@"
}

# What the libraries are built from, beside the versions of their sources; the
# same text in PREFIX/stamp means they are built.
digest() { sha256sum "$1" | cut -d ' ' -f 1; }
built_with="script $(digest "$script")
toolchain $(digest "$toolchain")
compiler $triplet-gcc-posix $($triplet-gcc-posix -dumpfullversion)
zlib libz-mingw-w64-dev $(dpkg-query -W -f '${Version}' libz-mingw-w64-dev 2>/dev/null || echo unknown)"

if ! apt_get update >"$work/update.log" 2>&1; then
    cat "$work/update.log" >&2
    # Offline, libraries built by this script with this compiler are kept:
    # only newer sources could have been had.
    if [ -f "$prefix/stamp" ] && [ "$(head -n 4 "$prefix/stamp")" = "$built_with" ]; then
        say "WARNING: cannot reach Debian's lists of sources (above) to look for newer versions;" \
            "keeping the libraries in $prefix, built from:"
        tail -n +5 "$prefix/stamp" | sed 's/^/  /'
        exit 0
    fi
    fail "cannot read the lists of Debian's source packages (above)"
fi

# The version of each source package that apt-get source would fetch.
# shellcheck disable=SC2086
if ! apt_get source --print-uris $LIBRARIES >"$work/uris" 2>"$work/uris.err"; then
    cat "$work/uris.err" >&2
    fail "the source packages cannot all be had: $LIBRARIES"
fi
versions=""
for package in $LIBRARIES; do
    version=$(sed -n "s/.* ${package}_\([^ ]*\)\.dsc .*/\1/p" "$work/uris" | head -n 1)
    [ -n "$version" ] || fail "no source package $package in Debian's lists"
    versions="$versions$package $version
"
done

stamp="$built_with
$versions"
if [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$(printf '%s' "$stamp")" ]; then
    say "up to date in $prefix"
    exit 0
fi
# PREFIX is replaced as a whole, so it must be a folder of this script's.
if [ -e "$prefix" ] && [ ! -f "$prefix/stamp" ] && [ -n "$(ls -A "$prefix" 2>/dev/null)" ]; then
    fail "$prefix is not empty and holds no stamp of this script: refusing to replace it"
fi

mkdir -p "$work/src"
# shellcheck disable=SC2086
say "fetching the sources of" $LIBRARIES
if ! (cd "$work/src" && apt_get source $LIBRARIES) >"$work/source.log" 2>&1; then
    cat "$work/source.log" >&2
    fail "the source packages cannot all be had: $LIBRARIES"
fi

# --- Building -----------------------------------------------------------------

new=$prefix.new
rm -rf "$new"
mkdir -p "$new"
# The project's own toolchain file (the same compilers and flags), finding
# what the libraries built before installed here.
cat >"$work/toolchain.cmake" <<EOF
include("$toolchain")
list(PREPEND CMAKE_FIND_ROOT_PATH "$new")
EOF
export CC=$triplet-gcc-posix AR=$triplet-ar RANLIB=$triplet-ranlib
# The optimisation Debian builds its packages with: the Windows decoders give
# the bytes the Linux build's do.
cflags="-O2 -DNDEBUG"

cmake_library() {
    source=$1
    shift
    cmake -S "$source" -B "$source/windows-build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_INSTALL_PREFIX="$new" \
        -DBUILD_SHARED_LIBS=OFF "$@" &&
        cmake --build "$source/windows-build" -j "$jobs" &&
        cmake --install "$source/windows-build"
}

build_libpng1_6() {
    cmake_library "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="$mingw_root/include"
}
notices_libpng1_6() { echo LICENSE; }

# Without SIMD: its assembly needs nasm. The decoded pixels are the same.
build_libjpeg_turbo() {
    cmake_library "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
}
notices_libjpeg_turbo() { printf '%s\n' LICENSE.md README.ijg; }

# Its makefile builds the static library alone without trouble; its install
# target wants the shared one too.
build_giflib() {
    make -C "$1" -j "$jobs" CC="$CC" AR="$AR" OFLAGS="$cflags" libgif.a &&
        install -d "$new/include" "$new/lib" &&
        install -m 644 "$1/gif_lib.h" "$new/include/" &&
        install -m 644 "$1/libgif.a" "$new/lib/"
}
notices_giflib() { echo COPYING; }

build_lcms2() {
    (cd "$1" && ./configure --host=$triplet --prefix="$new" --disable-shared --enable-static \
        --without-jpeg --without-tiff --without-zlib CFLAGS="$cflags") &&
        make -C "$1/src" -j "$jobs" install &&
        make -C "$1/include" install
}
notices_lcms2() { echo COPYING; }

# The library (the decoder is all the reader uses), none of its programs; SIMD code it picks by
# the compiler's own intrinsics, so nothing more is needed for it.
build_libwebp() {
    cmake_library "$1" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
        -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
        -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF
}
notices_libwebp() { printf '%s\n' COPYING PATENTS; }

# The library alone, with the codecs of the libraries built before it (zlib,
# JPEG, WebP) and its own; none of the others Debian's has (LZMA, ZSTD, JBIG,
# LERC, libdeflate).
build_tiff() {
    cmake_library "$1" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
        -Dzlib=ON -Djpeg=ON -Dwebp=ON -Dlzma=OFF -Dzstd=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF \
        -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="$mingw_root/include"
}
notices_tiff() { echo LICENSE.md; }

for package in $LIBRARIES; do
    directory=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    [ -n "$directory" ] || fail "the source of $package was not unpacked"
    function=$(printf '%s' "$package" | tr -c 'a-zA-Z0-9' '_')
    say "building $package"
    if ! "build_$function" "$directory" >"$work/$package.log" 2>&1; then
        tail -n 60 "$work/$package.log" >&2
        fail "$package did not build for Windows (its log's end above)"
    fi
    mkdir -p "$new/share/licenses/$package"
    for notice in $("notices_$function"); do
        cp "$directory/$notice" "$new/share/licenses/$package/" ||
            fail "$package has no licence notice $notice"
    done
done
mkdir -p "$new/share/licenses/zlib"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$new/share/licenses/zlib/copyright" ||
    fail "zlib's licence notice (libz-mingw-w64-dev's copyright) is missing"
{
    printf '%s' "$versions"
    echo "$built_with" | sed -n 's/^zlib //p'
} >"$new/share/licenses/VERSIONS"

printf '%s' "$stamp" >"$new/stamp"
rm -rf "$prefix"
mv "$new" "$prefix"
say "built into $prefix:"
sed 's/^/  /' "$prefix/share/licenses/VERSIONS"
