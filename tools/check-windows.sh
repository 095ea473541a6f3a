#!/usr/bin/env bash
# Proves that the core (content/, test_window/, appearance/, results/, import/, editing/) and
# launch/ work on Windows: installs what is missing, cross-builds the core and its GoogleTest
# suites with MinGW-w64 and runs the suites under Wine. Prints a summary; exits non-zero when
# a build or a test fails.
# Everything it makes stays in build/windows/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/windows"
toolchain="$root/tools/mingw-w64.cmake"
# utf8proc, pugixml and nlohmann-json for the target (prepare_windows_libraries).
. "$root/tools/windows-libraries.sh"
suites=(content_tests test_window_tests appearance_tests launch_tests results_tests import_tests
        editing_tests)

say() { echo "check-windows.sh: $*" >&2; }

# GoogleTest comes as sources from Debian (/usr/src/googletest); built once for Windows.
build_googletest() {
    cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$out/googletest/install" >/dev/null &&
        cmake --build "$out/googletest" -j2 &&
        cmake --install "$out/googletest" >/dev/null
}

# Without Qt; the tests are run below with gtest's own runner, not discovered at build time
# (that would need Wine in the middle of the build).
build_core() {
    cmake -S "$root" -B "$out/core" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Debug -DZOR_CORE_ONLY=ON \
        -DGTest_DIR="$out/googletest/install/lib/cmake/GTest" -DZOR_UTF8PROC_SOURCE="$utf8proc" \
        -Dpugixml_DIR="$out/pugixml/install/lib/cmake/pugixml" \
        -Dnlohmann_json_DIR="$out/nlohmann-json/share/cmake/nlohmann_json" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null &&
        cmake --build "$out/core" -j2 --target "${suites[@]}"
}

# A private Wine prefix; no Mono or Gecko (console programs need neither), no debug chatter.
prepare_wine() {
    export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        say "creating the Wine prefix $WINEPREFIX"
        wine wineboot --init >/dev/null 2>&1
    fi
}

# Runs one suite; its log keeps gtest's output with Windows line ends taken off. A suite
# passes when gtest ran to its end and no test failed (a crash under Wine may exit 0).
run_suite() {
    wine "$out/core/tests/$1.exe" 2>&1 | tr -d '\r' >"$out/$1.log" || return 1
    grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$out/$1.log" &&
        ! grep -q '^\[  FAILED  \]' "$out/$1.log"
}

# Wine gives a program a console only on a terminal: the test of printing to the parent's
# console runs on one (script(1)). The console draws letter by letter; its escapes are
# taken off the log. Passes when exactly that test ran and passed.
run_on_terminal() {
    script -qec "wine '$out/core/tests/$1.exe' --gtest_filter='$2'" /dev/null 2>&1 |
        tr -d '\r' | sed -e 's/\x1b\[?25[lh]//g' -e 's/\x1b\[K\x1b\[1C/ /g' \
        -e 's/\x1b\[[0-9;]*[A-Za-z]//g' >"$out/$1-terminal.log"
    grep -q "^\[       OK \] $2" "$out/$1-terminal.log"
}

# "passed 40 of 40" from gtest's closing lines, or the failed count and the log to read.
suite_result() {
    local log="$out/$1.log" ran passed skipped
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log")
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log")
    echo "passed ${passed:-0} of ${ran:-?}${skipped:+, $skipped skipped}"
}

"$root/tools/setup-packages.sh" windows
say "building GoogleTest for Windows"
build_googletest || { say "FAILED: building GoogleTest for Windows"; exit 1; }
prepare_windows_libraries || exit 1
say "cross-building the core and its tests with $(x86_64-w64-mingw32-g++-posix --version | head -1)"
build_core || { say "FAILED: cross-building the core and its tests"; exit 1; }
prepare_wine

failures=0
summary=()
for suite in "${suites[@]}"; do
    say "running $suite.exe under $(wine --version)"
    if run_suite "$suite"; then
        summary+=("  ok      $suite: $(suite_result "$suite")")
    else
        failures=$((failures + 1))
        summary+=("  FAILED  $suite: $(suite_result "$suite"); see $out/$suite.log")
    fi
done

test=WindowsLaunch.AWindowedProgramWritesToItsParentsConsole
say "running $test on a terminal"
if run_on_terminal launch_tests "$test"; then
    summary+=("  ok      launch_tests, $test on a terminal")
else
    failures=$((failures + 1))
    summary+=("  FAILED  launch_tests, $test on a terminal; see $out/launch_tests-terminal.log")
fi

echo
echo "Core and launch/ on Windows (MinGW-w64, run under Wine):"
printf '%s\n' "${summary[@]}"
if [ "$failures" -ne 0 ]; then
    echo "$failures of $((${#suites[@]} + 1)) runs failed."
    exit 1
fi
echo "All ${#suites[@]} suites and the console test passed."
