# shellcheck shell=bash disable=SC2154  # $out, $toolchain and say() come from the sourcing script
# Sourced by tools/check-windows.sh and tools/package-windows.sh: prepares, in $out (normally
# build/windows/), the libraries the program needs for Windows besides Qt, each built with
# the toolchain $toolchain (tools/mingw-w64.cmake). prepare_windows_libraries sets $utf8proc
# to the folder of utf8proc's sources (for -DZOR_UTF8PROC_SOURCE); pugixml is installed into
# $out/pugixml/install, nlohmann-json is found through $out/nlohmann-json. Needs a say()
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
}
