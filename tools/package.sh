#!/usr/bin/env bash
# Builds the Debian package of the program: installs what is missing, builds the Release
# build in build/package with Debian's hardening flags, and makes the .deb with CPack.
# The last line printed is the path of the package; install it with
#
#     sudo apt install ./build/package/zor-test_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-packages.sh package

# The flags Debian builds its own packages with (fortified functions, stack protector,
# read-only relocations, bind now, position-independent code).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# --export-web needs the web page's core, built with utf8proc's sources.
utf8proc=$(tools/web-sources.sh)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DZOR_WEB=ON -DZOR_WEB_UTF8PROC_SOURCE="$utf8proc" >/dev/null
cmake --build build/package

cd build/package
rm -f ./*.deb
cpack -G DEB
deb=(*.deb)
[ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ] || { echo "package: CPack made no single .deb" >&2; exit 1; }
echo "$PWD/${deb[0]}"
