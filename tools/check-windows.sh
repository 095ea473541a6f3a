#!/usr/bin/env bash
# Proves that the core (content/, test_window/, appearance/, results/, import/, editing/,
# worksheet/, web/) and launch/ work on Windows: installs what is missing, cross-builds the core and its GoogleTest
# suites with MinGW-w64 and runs the suites under Wine. When Qt for Windows is already built
# (tools/build-qt-windows.sh), it then cross-builds the widget tests (ui_tests) against it
# and runs them under Wine on Qt's offscreen platform; without that Qt it says they were
# skipped. Prints a summary; exits non-zero when a build or a test fails.
# Everything it makes stays in build/windows/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/windows"
toolchain="$root/tools/mingw-w64.cmake"
# utf8proc, pugixml, nlohmann-json and libxlsxwriter for the target (prepare_windows_libraries).
. "$root/tools/windows-libraries.sh"
suites=(content_tests test_window_tests appearance_tests launch_tests results_tests import_tests
        editing_tests worksheet_tests web_tests)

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
        -DZOR_XLSX=ON -DZOR_XLSXWRITER_PREFIX="$xlsxwriter" -DZLIB_LIBRARY="$xlsxwriter/lib/libz.a" \
        -Dpugixml_DIR="$out/pugixml/install/lib/cmake/pugixml" \
        -Dnlohmann_json_DIR="$out/nlohmann-json/share/cmake/nlohmann_json" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null &&
        cmake --build "$out/core" -j2 --target "${suites[@]}"
}

# The widget tests need Qt for Windows with its test library. It takes over an hour to build,
# so it is used only when built already.
qt=

# Qt's offscreen platform plugin (no display, an 800 x 600 screen, as the tests have on
# Linux), built from the sources Qt was built from: that Qt has no FreeType, with which Qt
# itself builds the plugin for Windows (tools/qt-offscreen-windows/). Prints the folder of
# Qt's sources of it: those left by the build, else the plugin's folder unpacked from
# Debian's tarball.
offscreen_source() {
    local tree="$qt.build/src/qt6-base" tarball found
    found=$(find "$tree" -maxdepth 5 -path '*/src/plugins/platforms/offscreen' -type d 2>/dev/null |
        head -1)
    if [ -z "$found" ]; then
        tree="$out/qt-offscreen/source"
        found=$(find "$tree" -maxdepth 5 -path '*/src/plugins/platforms/offscreen' -type d 2>/dev/null |
            head -1)
    fi
    if [ -z "$found" ]; then
        tarball=$(ls "${XDG_CACHE_HOME:-$HOME/.cache}"/zor-test/sources/qt6-base_*.orig.tar.* 2>/dev/null |
            head -1)
        [ -n "$tarball" ] || return 1
        mkdir -p "$tree"
        tar -xf "$tarball" -C "$tree" --wildcards '*/src/plugins/platforms/offscreen/*' || return 1
        found=$(find "$tree" -maxdepth 5 -path '*/src/plugins/platforms/offscreen' -type d | head -1)
    fi
    echo "$found"
}

build_offscreen_plugin() {
    local source
    source=$(offscreen_source) && [ -n "$source" ] || return 1
    cmake -S "$root/tools/qt-offscreen-windows" -B "$out/qt-offscreen/build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_HOST_PATH=/usr -DQT_OFFSCREEN_SOURCE="$source" >/dev/null &&
        cmake --build "$out/qt-offscreen/build" -j2
}

# The whole program with its widget tests, against Qt for Windows; the compiler's runtime as
# DLLs, as Qt's DLLs have it (as tools/package-windows.sh builds the program). The web
# page's template and core (emscripten) go into web\ beside ui_tests.exe, where the
# program on Windows looks for them, so that the editor's test writes a whole page.
build_ui_tests() {
    cmake -S "$root" -B "$out/ui" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOR_BUILD_TESTS=ON \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_HOST_PATH=/usr \
        -DZOR_XLSX=ON -DZOR_XLSXWRITER_PREFIX="$xlsxwriter" -DZLIB_LIBRARY="$xlsxwriter/lib/libz.a" \
        -DGTest_DIR="$out/googletest/install/lib/cmake/GTest" -DZOR_UTF8PROC_SOURCE="$utf8proc" \
        -DZOR_WEB=ON -DZOR_WEB_UTF8PROC_SOURCE="$utf8proc" \
        -Dpugixml_DIR="$out/pugixml/install/lib/cmake/pugixml" \
        -Dnlohmann_json_DIR="$out/nlohmann-json/share/cmake/nlohmann_json" \
        -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null &&
        cmake --build "$out/ui" -j2 --target ui_tests attempt_lock_probe web_core &&
        cp "$out/ui/web/page/zor-test.html" "$out/ui/web/page/zor-core.js" \
            "$out/ui/web/page/zor-core.wasm.gz" "$out/ui/web/"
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
runs=${#suites[@]}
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

# Runs ui_tests.exe with the given gtest filter and Qt settings (QT_NAME=VALUE ...), on the
# offscreen platform, Qt's and the compiler's DLLs found through WINEPATH. Wine keeps the
# host's QT_* variables from Windows programs and passes WINEQT_* as QT_* instead (as WINEPATH
# as PATH). Qt's warnings go to the log (Windows would send them to the debugger). A test
# that hangs (a modal dialog) ends the run after ten minutes, which then fails.
run_ui_tests() {
    local log=$1 filter=$2 runtime setting settings=()
    shift 2
    runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    for setting in QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 \
        "QT_PLUGIN_PATH=$(winepath -w "$out/qt-offscreen/build/plugins");$(winepath -w "$qt/plugins")" "$@"; do
        settings+=("WINE$setting")
    done
    env "${settings[@]}" \
        WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$runtime");$(winepath -w /usr/x86_64-w64-mingw32/lib)" \
        timeout 600 wine "$out/ui/ui_tests.exe" --gtest_filter="$filter" 2>&1 |
        tr -d '\r' >"$out/$log.log" || return 1
    grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$out/$log.log" &&
        ! grep -q '^\[  FAILED  \]' "$out/$log.log"
}

# What the widget tests cannot do under Wine: each pattern (a gtest filter) with its reason.
ui_excluded=(
    "*AccessibilityEvents.*|they (the learner's and the editor's) need Qt's accessibility bridge to Linux's AT-SPI bus (a virtual X display with that bus, tests/with-accessibility-bus.sh); Windows has UI Automation instead, which needs the windows platform"
    "ToolkitTranslation.QtsFileErrorsSpeakBulgarian|on Windows Qt's file errors are Windows' own texts (FormatMessage) in the language of Windows; Wine's are English (\"Access denied.\")"
)

widget_tests() {
    local filter="-HighDpi.*" entry
    for entry in "${ui_excluded[@]}"; do
        filter+=":${entry%%|*}"
        say "leaving out ${entry%%|*}: ${entry#*|}"
    done
    say "running ui_tests.exe (the widget tests) under Wine, offscreen"
    if run_ui_tests ui_tests "$filter"; then
        summary+=("  ok      ui_tests: $(suite_result ui_tests)")
    else
        failures=$((failures + 1))
        summary+=("  FAILED  ui_tests: $(suite_result ui_tests); see $out/ui_tests.log")
    fi
    runs=$((runs + 1))
    # As tests/CMakeLists.txt runs them: the layouts at a scale factor of 2.
    say "running ui_tests.exe HighDpi.* at a scale factor of 2"
    if run_ui_tests ui_tests-high-dpi "HighDpi.*" QT_SCALE_FACTOR=2; then
        summary+=("  ok      ui_tests, HighDpi.* at scale 2: $(suite_result ui_tests-high-dpi)")
    else
        failures=$((failures + 1))
        summary+=("  FAILED  ui_tests, HighDpi.* at scale 2: $(suite_result ui_tests-high-dpi); see $out/ui_tests-high-dpi.log")
    fi
    runs=$((runs + 1))
    for entry in "${ui_excluded[@]}"; do
        summary+=("  left out ${entry%%|*}: ${entry#*|}")
    done
}

test=WindowsLaunch.AWindowedProgramWritesToItsParentsConsole
say "running $test on a terminal"
if run_on_terminal launch_tests "$test"; then
    summary+=("  ok      launch_tests, $test on a terminal")
else
    failures=$((failures + 1))
    summary+=("  FAILED  launch_tests, $test on a terminal; see $out/launch_tests-terminal.log")
fi
runs=$((runs + 1))

if qt=$("$root/tools/build-qt-windows.sh" --cached 2>"$out/qt-cached.log"); then
    say "cross-building the widget tests against Qt for Windows in $qt"
    if ! build_offscreen_plugin; then
        failures=$((failures + 1))
        summary+=("  FAILED  building Qt's offscreen platform plugin for Windows")
    elif ! build_ui_tests; then
        failures=$((failures + 1))
        summary+=("  FAILED  cross-building the widget tests (ui_tests)")
    else
        widget_tests
    fi
else
    summary+=("  skipped the widget tests (ui_tests): they need Qt for Windows with its test library,"
              "          and $(sed 's/^build-qt-windows.sh: //' "$out/qt-cached.log");"
              "          tools/build-qt-windows.sh builds it once (over an hour), then run this again")
fi

echo
echo "The core, launch/ and the widgets on Windows (MinGW-w64, run under Wine):"
printf '%s\n' "${summary[@]}"
if [ "$failures" -ne 0 ]; then
    echo "$failures of $runs runs failed."
    exit 1
fi
echo "All $runs runs passed."
