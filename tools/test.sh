#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all. Widget tests run on Qt's offscreen
# platform, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-packages.sh test
# The web page's core is built with utf8proc's sources (Debian's source package).
utf8proc=$(tools/web-sources.sh)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOR_SANITIZE=ON \
    -DZOR_WEB=ON -DZOR_WEB_UTF8PROC_SOURCE="$utf8proc" >/dev/null
cmake --build build/test
cd build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j2
