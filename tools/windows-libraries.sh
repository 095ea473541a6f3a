# shellcheck shell=bash disable=SC2154  # $out, $toolchain and say() come from the sourcing script
# Sourced by tools/check-windows.sh and tools/package-windows.sh: prepares, in $out (normally
# build/windows/), the libraries the program needs for Windows besides Qt, each built with
# the toolchain $toolchain (tools/mingw-w64.cmake). prepare_windows_libraries sets $utf8proc
# to the folder of utf8proc's sources (for -DZOR_UTF8PROC_SOURCE); pugixml is installed into
# $out/pugixml/install, nlohmann-json is found through $out/nlohmann-json; $xlsxwriter is set
# to the folder of libxlsxwriter (for -DZOR_XLSX=ON -DZOR_XLSXWRITER_PREFIX). Needs a say()
# function for progress. A later call reuses what an earlier one made.

# utf8proc and pugixml come from Debian's own source packages, fetched with apt-get through a
# private deb-src list (the system's apt configuration stays untouched). Prints the folder
# that holds the named file of the unpacked sources.
fetch_source() {
    local package=$1 marker=$2 apt="$out/apt" found
    found=$(find "$out/$package" -maxdepth 3 -name "$marker" -printf '%h\n' 2>/dev/null | head -1)
    if [ -n "$found" ]; then
        echo "$found"
        return
    fi
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$out/$package"
    . /etc/os-release
    echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" >"$apt/sources.list"
    local options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
                   -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
                   -o Debug::NoLocking=1)
    apt-get "${options[@]}" -qq update >&2 &&
        (cd "$out/$package" && apt-get "${options[@]}" -qq source --download-only "$package" >&2) ||
        return 1
    local tarball
    for tarball in "$out/$package/$package"_*.orig.tar.*; do
        case "$tarball" in *.asc) ;; *) tar -xf "$tarball" -C "$out/$package" || return 1 ;; esac
    done
    find "$out/$package" -maxdepth 3 -name "$marker" -printf '%h\n' | head -1
}

# pugixml (the importers' XML), a static library for Windows from its sources.
build_pugixml() {
    local source
    source=$(fetch_source pugixml pugixml.cpp) && [ -n "$source" ] || return 1
    cmake -S "$source/.." -B "$out/pugixml/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX="$out/pugixml/install" >/dev/null &&
        cmake --build "$out/pugixml/build" -j2 &&
        cmake --install "$out/pugixml/build" >/dev/null
}

# nlohmann-json is headers only, the same on every platform: the host's nlohmann-json3-dev
# serves, through a folder of its own, so that the host's /usr/include stays out of the
# build. Its CMake files find the headers beside them.
prepare_nlohmann_json() {
    local dir="$out/nlohmann-json"
    mkdir -p "$dir/include" "$dir/share/cmake"
    ln -sfn /usr/include/nlohmann "$dir/include/nlohmann"
    rm -rf "$dir/share/cmake/nlohmann_json"
    cp -r /usr/share/cmake/nlohmann_json "$dir/share/cmake/"
}

# libxlsxwriter (the class results as .xlsx workbooks), a static library for Windows from
# Debian's sources, with zlib for the target from Debian's libz-mingw-w64-dev, linked in
# statically. Its MinGW build would open the workbook by a narrow name, in the ANSI code
# page, so that a folder with Cyrillic letters could not be written: the UTF-8 names are
# opened as UTF-16 instead, as its build for Microsoft's compiler does (the Win32 file
# functions of its minizip). Installed into $out/xlsxwriter/install, with the static zlib
# beside it: -DZOR_XLSXWRITER_PREFIX names that folder.
build_xlsxwriter() {
    local source
    source=$(fetch_source libxlsxwriter packager.c) && [ -n "$source" ] || return 1
    source=$(dirname "$source")
    if [ ! -f "$source/.utf16-names" ]; then
        sed -i '/^#ifdef __MINGW32__$/{N;N;s/^#ifdef __MINGW32__\n#undef _WIN32\n#endif$//}' \
            "$source/src/packager.c" "$source/src/utility.c"
        sed -i 's|^    if(MSVC)$|    if(WIN32)|' "$source/CMakeLists.txt"
        ! grep -q '^#undef _WIN32' "$source/src/packager.c" "$source/src/utility.c" &&
            grep -q '^    if(WIN32)$' "$source/CMakeLists.txt" || return 1
        touch "$source/.utf16-names"
    fi
    cmake -S "$source" -B "$out/xlsxwriter/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$out/xlsxwriter/install" >/dev/null &&
        cmake --build "$out/xlsxwriter/build" -j2 &&
        cmake --install "$out/xlsxwriter/build" >/dev/null || return 1
    cp /usr/x86_64-w64-mingw32/lib/libz.a "$out/xlsxwriter/install/lib/"
}

prepare_windows_libraries() {
    say "fetching utf8proc's sources from Debian"
    utf8proc=$(fetch_source utf8proc utf8proc.c) || utf8proc=
    if [ -z "$utf8proc" ]; then
        say "FAILED: fetching utf8proc's sources"
        return 1
    fi
    if [ ! -f "$out/pugixml/install/lib/cmake/pugixml/pugixml-config.cmake" ]; then
        say "building pugixml for Windows from Debian's sources"
        build_pugixml || { say "FAILED: building pugixml for Windows"; return 1; }
    fi
    prepare_nlohmann_json
    if [ ! -f "$out/xlsxwriter/install/lib/libz.a" ]; then
        say "building libxlsxwriter for Windows from Debian's sources"
        build_xlsxwriter || { say "FAILED: building libxlsxwriter for Windows"; return 1; }
    fi
    xlsxwriter="$out/xlsxwriter/install"
}
