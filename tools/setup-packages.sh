#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purposes (default "run"):
#   run              build and start the program
#   test             build and run every test (with the web page's: emscripten, Node.js,
#                    npm and Chromium)
#   virtual-display  start the program on a machine without a desktop, under Xvfb
#   fuzz             the test-file reader's fuzz target: clang and its libFuzzer runtime, no Qt
#   windows          cross-build the core for Windows and run its tests under Wine; build the
#                    program's installer and portable zip (tools/package-windows.sh), with
#                    the web page's core (emscripten)
#   try-windows      try them under Wine on a virtual display (tools/try-windows.sh)
#   benchmark        the benchmarks: Google Benchmark, and a virtual display for
#                    benchmarks/startup_memory.sh
#   package          build the Debian package (tools/package.sh)
#   check-package    build it and check it as Debian's tools do (tools/check-package.sh)
#   try-package      build it and try it on a fresh Debian root (tools/try-package.sh)
#   screenshots      screenshots of every window (tools/screenshot-windows.sh)
#   try-results      three learners and the teacher's results window driven through the
#                    accessibility tree (tools/try-results.py, ResultsThroughTheProgram)
# Uses sudo when not root.
set -euo pipefail

build=(cmake ninja-build pkg-config)
# The core's Unicode data (character classes, normalisation) comes from utf8proc; result
# records are JSON, read and written with nlohmann-json (header-only), and name their test by
# its SHA-256 from nettle; the importers read XML with pugixml.
core=("${build[@]}" libutf8proc-dev nlohmann-json3-dev nettle-dev libpugixml-dev libxlsxwriter-dev)
# qt6-translations-l10n: Qt's own texts in Bulgarian. libgl-dev: Qt's CMake package for its
# GUI module looks for OpenGL's headers. fonts-dejavu-core: a proportional sans-serif with
# Cyrillic for menus and dialogs, as the package depends on it.
program=("${core[@]}" g++ qt6-base-dev libgl-dev fonts-liberation fonts-dejavu-core
    qt6-translations-l10n)
# The learner's test as a web page: its core compiled to WebAssembly (emscripten runs on
# Node.js); its tests drive Debian's Chromium, and Firefox ESR for the random runs, with
# npm's puppeteer-core and axe-core.
web=(emscripten nodejs)
web_test=("${web[@]}" npm chromium firefox-esr)
packages=()
for purpose in "${@:-run}"; do
    case "$purpose" in
        run) packages+=("${program[@]}") ;;
        # The accessibility events are checked on a private session bus.
        # python3: the check that folders include each other in no circle. poppler-utils:
        # pdftotext reads a printed worksheet back. zlib1g-dev: a workbook is read back from
        # its zip.
        test) packages+=("${program[@]}" "${web_test[@]}" libgtest-dev googletest xvfb xauth dbus
                         at-spi2-core python3 poppler-utils zlib1g-dev) ;;
        virtual-display) packages+=(xvfb xauth) ;;
        # libclang-rt-dev is the libFuzzer runtime of the distribution's default clang,
        # whichever its version.
        fuzz) packages+=("${core[@]}" clang libclang-rt-dev) ;;
        windows)
            packages+=("${build[@]}" g++-mingw-w64-x86-64-posix wine wine64 googletest icoutils nsis
                       zip libz-mingw-w64-dev "${web[@]}") ;;
        # fonts-wine: Wine's Tahoma, the dialogs' font on Windows; fonts-liberation: the
        # metric-compatible stand-in for Times New Roman. poppler-utils and chromium: the
        # worksheet's PDF read back, the web page opened.
        try-windows)
            packages+=(wine wine64 fonts-wine fonts-liberation xvfb xauth xdotool imagemagick
                       unzip bsdutils poppler-utils chromium) ;;
        benchmark) packages+=("${program[@]}" libbenchmark-dev xvfb xauth x11-utils) ;;
        package) packages+=("${program[@]}" "${web[@]}" dpkg-dev file) ;;
        check-package)
            packages+=("${program[@]}" dpkg-dev file lintian desktop-file-utils appstream
                       shared-mime-info xdg-utils libglib2.0-bin) ;;
        try-package)
            packages+=("${program[@]}" dpkg-dev file mmdebstrap xvfb x11-utils imagemagick) ;;
        screenshots) packages+=(xvfb x11-utils xdotool imagemagick) ;;
        try-results)
            packages+=("${program[@]}" xvfb xauth dbus dbus-x11 at-spi2-core python3-gi
                       gir1.2-atspi-2.0 python3-pyatspi xdotool x11-utils imagemagick openbox) ;;
        *)
            echo "setup-packages.sh: unknown purpose '$purpose'" >&2
            exit 2
            ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    # A Node.js from outside Debian brings its own npm, which Debian's npm would conflict with.
    [[ $p == npm ]] && command -v npm >/dev/null && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo." >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
