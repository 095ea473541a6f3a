#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows with MinGW-w64, exactly the Qt parts the program uses:
# qtbase (Core, Gui, Widgets, PrintSupport, the "qwindows" platform plugin, PNG and JPEG
# images, with Qt's bundled zlib, libpng, libjpeg, HarfBuzz, PCRE2 and double-conversion),
# as shared libraries (DLLs), from Debian's own source package fetched with `apt-get source`
# through a private deb-src list. Debian's host Qt (qt6-base-dev and
# qt6-base-dev-tools, same version) provides moc, rcc and uic. Qt's Bulgarian texts
# (qtbase_bg.qm, platform-independent) are copied from the host's qt6-translations-l10n.
#
# The result is cached outside the repository, keyed by Qt's version and the options below:
#   ${XDG_CACHE_HOME:-~/.cache}/zor-test/qt-6.4.2-mingw-<hash>/
# A machine builds it once; later runs print that folder and exit. An interrupted build
# resumes where it stopped when the script is run again. Prints the folder on success, for
# CMAKE_PREFIX_PATH. Takes hours on a small machine: run it with nice, in the background.
# With --cached it builds nothing: it prints the folder when Qt is already built there and
# exits 1 otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/tools/mingw-w64.cmake"
qt_version=6.4.2
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zor-test"
jobs="${JOBS:-2}"

say() { echo "build-qt-windows.sh: $*" >&2; }

# Only what the program and its widget tests need (the test library); no OpenGL (the
# program draws with the painter), no network, SQL, D-Bus, tools, tests or examples. Nothing is taken from the build machine's
# libraries: they are not for Windows.
qtbase_options=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=ON
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_printsupport=ON -DFEATURE_widgets=ON -DFEATURE_png=ON -DFEATURE_jpeg=ON
    -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_glib=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
)

compiler="$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || true)"
[ -n "$compiler" ] || { say "x86_64-w64-mingw32-g++-posix is missing (tools/setup-packages.sh windows)"; exit 1; }
key=$(printf '%s\n' "$qt_version" "$compiler" "${qtbase_options[@]}" | sha256sum | cut -c1-12)
prefix="$cache/qt-$qt_version-mingw-$key"
work="$cache/qt-$qt_version-mingw-$key.build"
sources="$cache/sources"

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
if [ "${1:-}" = --cached ]; then
    say "Qt for Windows is not built in $prefix"
    exit 1
fi

# The host Qt must be the same version: its moc, rcc and uic make the target's code.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$host_version" in
    "$qt_version"*) ;;
    *) say "needs the host's qt6-base-dev $qt_version (found '${host_version:-none}')"; exit 1 ;;
esac
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake
[ -d "$host_cmake/Qt6HostInfo" ] || { say "the host's Qt CMake files are not in $host_cmake"; exit 1; }

# apt-get source through a private deb-src list; the system's apt configuration stays
# untouched. Downloads once into $sources.
apt_options=()
prepare_apt() {
    local apt="$sources/apt"
    apt_options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
                 -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
                 -o Debug::NoLocking=1)
    [ -n "$(ls "$apt/lists" 2>/dev/null | grep -v partial)" ] && return 0
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    . /etc/os-release
    echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" >"$apt/sources.list"
    apt-get "${apt_options[@]}" -qq update >&2
}

# Unpacks Debian's upstream tarball (*.orig.tar.xz) of a source package into $work/src and
# prints the folder. A tarball the mirror does not have can be put into $sources by hand:
# it is used only when its size and MD5 sum are those that Debian's .dsc names.
unpack_source() {
    local package=$1 dsc orig line sum size
    mkdir -p "$sources" "$work/src"
    dsc=$(ls "$sources/${package}_$qt_version"*.dsc 2>/dev/null | head -1 || true)
    if [ -z "$dsc" ] || ! ls "$sources/${package}_$qt_version"*.orig.tar.* >/dev/null 2>&1; then
        prepare_apt
        (cd "$sources" && apt-get "${apt_options[@]}" -qq source --download-only "$package") >&2 || true
        dsc=$(ls "$sources/${package}_$qt_version"*.dsc 2>/dev/null | head -1 || true)
    fi
    [ -n "$dsc" ] || { say "no Debian source package $package $qt_version"; return 1; }
    line=$(sed -n '/^Files:/,/^[^ ]/p' "$dsc" | grep '\.orig\.tar\.' | head -1)
    read -r sum size orig <<<"$line"
    if [ ! -f "$sources/$orig" ]; then
        say "$orig could not be downloaded; put it into $sources (MD5 $sum, $size bytes)"
        return 1
    fi
    if [ "$(stat -c %s "$sources/$orig")" != "$size" ] ||
        [ "$(md5sum <"$sources/$orig" | cut -d' ' -f1)" != "$sum" ]; then
        say "$sources/$orig is not the file Debian's $(basename "$dsc") names"
        return 1
    fi
    if [ ! -f "$work/src/$package/.unpacked" ]; then
        rm -rf "$work/src/$package"
        mkdir -p "$work/src/$package"
        tar -xf "$sources/$orig" -C "$work/src/$package"
        touch "$work/src/$package/.unpacked"
    fi
    find "$work/src/$package" -mindepth 1 -maxdepth 1 -type d | head -1
}

# Debian's repack of qtbase leaves out the Wintab headers (src/3rdparty/wintab): the Windows
# platform plugin is then built without its Wintab support. Pens and tablets still work
# through Windows Ink (the pointer messages), Qt's default on Windows.
without_wintab() {
    local source=$1 plugin="$1/src/plugins/platforms/windows" lists
    [ -d "$source/src/3rdparty/wintab" ] || [ -f "$plugin/.without-wintab" ] && return 0
    # The same sources also make the Direct2D variant of the plugin.
    for lists in "$plugin/CMakeLists.txt" "$source/src/plugins/platforms/direct2d/CMakeLists.txt"; do
        sed -i 's/^qt_internal_extend_target(\(Q[A-Za-z0-9]*Plugin\) CONDITION QT_FEATURE_tabletevent$/& AND EXISTS "${QtBase_SOURCE_DIR}\/src\/3rdparty\/wintab"/' \
            "$lists"
        grep -q 'QT_FEATURE_tabletevent AND EXISTS' "$lists" || return 1
    done
    sed -i 's/QT_CONFIG(tabletevent)/0/' "$plugin/qwindowscontext.cpp"
    sed -i 's|#  include "qwindowstabletsupport.h"|#  include <QtGui/qpointingdevice.h>|' \
        "$plugin/qwindowspointerhandler.cpp"
    touch "$plugin/.without-wintab"
}

# Configures (once), builds and installs one Qt module into $prefix.
build_module() {
    local name=$1 source=$2 toolchain=$3
    shift 3
    if [ ! -f "$work/$name/build.ninja" ]; then
        cmake -S "$source" -B "$work/$name" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" "$@"
    fi
    cmake --build "$work/$name" -j"$jobs"
    cmake --install "$work/$name" >/dev/null
    touch "$prefix/.$name-installed"
}

start=$(date +%s)
say "building Qt $qt_version for Windows into $prefix"
# Qt's installed toolchain file (used for everything built against this Qt) loads the
# compiler's toolchain by its path: a copy kept with Qt outlives this checkout.
mingw_toolchain="$prefix/lib/cmake/zor-mingw-w64.cmake"
if [ ! -f "$prefix/.qtbase-installed" ]; then
    mkdir -p "$(dirname "$mingw_toolchain")"
    [ -f "$mingw_toolchain" ] || cp "$toolchain" "$mingw_toolchain"
    qtbase=$(unpack_source qt6-base)
    without_wintab "$qtbase" || { say "could not leave Wintab out of $qtbase"; exit 1; }
    build_module qtbase "$qtbase" "$mingw_toolchain" "${qtbase_options[@]}"
fi

# Qt's own texts in Bulgarian, from the host's qt6-translations-l10n: .qm files are the
# same on every platform. The program looks for them in translations\ beside itself.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_bg.qm "$prefix/translations/" ||
    { say "qtbase_bg.qm is missing (Debian's qt6-translations-l10n)"; exit 1; }

touch "$prefix/.complete"
say "done in $(( ($(date +%s) - start) / 60 )) minutes; $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix"
