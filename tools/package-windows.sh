#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian and packs it two ways:
#   build/windows/zor-test-VERSION-setup.exe   an installer (NSIS), in Bulgarian; installs for
#                                              the user without administrator rights
#   build/windows/zor-test-VERSION-windows.zip a portable copy: unpack anywhere (a USB stick)
#                                              and start zor-test.exe
# Both hold the folder build/windows/zor-test/, which this script lays out: zor-test.exe,
# the DLLs it needs (found by walking the imports of the program and of Qt's plugins), Qt's
# plugins, Qt's Bulgarian texts, qt.conf, the example tests and, in web\, the web page's
# template and core (WebAssembly, built here with Debian's emscripten: the same files on
# every system).
# Installs the Debian packages it needs (tools/setup-packages.sh windows) and, once a
# machine, cross-builds Qt for Windows (tools/build-qt-windows.sh: over an hour).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/windows"
toolchain="$root/tools/mingw-w64.cmake"
app="$out/app"
folder="$out/zor-test"
triple=x86_64-w64-mingw32

say() { echo "package-windows.sh: $*" >&2; }
fail() {
    say "FAILED: $*"
    exit 1
}

. "$root/tools/windows-libraries.sh"

"$root/tools/setup-packages.sh" windows
say "Qt for Windows (built once a machine; the first time takes over an hour)"
qt=$("$root/tools/build-qt-windows.sh") || fail "building Qt for Windows"
[ -d "$qt" ] || fail "building Qt for Windows: no folder '$qt'"
prepare_windows_libraries || exit 1

# The program links the compiler's runtime as DLLs, the same ones Qt's DLLs use (the
# toolchain's -static serves the core's tests, which stand alone).
say "cross-building zor-test.exe against $qt"
cmake -S "$root" -B "$app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_HOST_PATH=/usr \
    -DZOR_XLSX=ON -DZOR_XLSXWRITER_PREFIX="$xlsxwriter" \
    -DZOR_UTF8PROC_SOURCE="$utf8proc" -DZOR_WEB=ON -DZOR_WEB_UTF8PROC_SOURCE="$utf8proc" \
    -Dpugixml_DIR="$out/pugixml/install/lib/cmake/pugixml" \
    -Dnlohmann_json_DIR="$out/nlohmann-json/share/cmake/nlohmann_json" \
    -DCMAKE_EXE_LINKER_FLAGS= >/dev/null || fail "configuring the program for Windows"
cmake --build "$app" --target zor-test -j"${JOBS:-2}" || fail "building zor-test.exe"
say "building the web page's core with $(emcc --version | head -1)"
cmake --build "$app" --target web_core -j"${JOBS:-2}" || fail "building the web page's core"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$app/CMakeCache.txt")

# Where the DLLs a program imports are looked for: Qt's, then the compiler's runtime.
gcc_runtime=$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")
dll_folders=("$qt/bin" "$gcc_runtime" "/usr/$triple/lib")
copied=()

# Copies the DLLs that the given Windows program or DLL imports, and theirs in turn, beside
# zor-test.exe. A DLL found in none of the folders belongs to Windows (KERNEL32.dll,
# USER32.dll, ...).
copy_imports() {
    local dll found dir
    for dll in $($triple-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r'); do
        case " ${copied[*]} " in *" ${dll,,} "*) continue ;; esac
        found=
        for dir in "${dll_folders[@]}"; do
            [ -f "$dir/$dll" ] && found="$dir/$dll" && break
        done
        [ -n "$found" ] || continue
        copied+=("${dll,,}")
        cp "$found" "$folder/"
        copy_imports "$found"
    done
}

say "laying out $folder"
rm -rf "$folder"
mkdir -p "$folder"
cp "$app/zor-test.exe" "$folder/"
# The platform (windows), images (JPEG, GIF, ICO; PNG is in Qt Gui) and the Windows style.
for plugin in platforms/qwindows.dll imageformats/qjpeg.dll imageformats/qgif.dll \
    imageformats/qico.dll styles/qwindowsvistastyle.dll; do
    mkdir -p "$folder/plugins/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$folder/plugins/$plugin"
done
copy_imports "$folder/zor-test.exe"
for plugin in "$folder"/plugins/*/*.dll; do
    copy_imports "$plugin"
done
# The copies without their symbols (Debian's MinGW runtime DLLs carry debugging data): a
# third of the size.
find "$folder" -name '*.dll' -exec $triple-strip --strip-unneeded {} +
$triple-strip --strip-all "$folder/zor-test.exe"
mkdir -p "$folder/translations"
cp "$qt/translations/qtbase_bg.qm" "$folder/translations/"
# Qt looks for its plugins and texts in the program's folder, wherever that is, and nowhere
# else (not in the folder above it, nor where Qt was built).
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$folder/qt.conf"
# The example tests with their pictures, and an empty results folder for the class example
# (its records from a try in the source tree stay there).
cp -r "$root/examples" "$folder/examples"
rm -rf "$folder/examples/rezultati"
mkdir "$folder/examples/rezultati"
cp "$root/docs/test-file.md" "$root/COPYING" "$folder/"
# The web page's template and core, where the program looks for them: web\ beside it
# (--export-web, "Запиши като уеб страница…").
mkdir "$folder/web"
cp "$app/web/page/zor-test.html" "$app/web/page/zor-core.js" "$app/web/page/zor-core.wasm.gz" \
    "$folder/web/"
cp "$app/app/zor-test.ico" "$folder/"
say "$(find "$folder" -type f | wc -l) files: zor-test.exe and $(printf '%s ' "${copied[@]}")"

# The installer's lists of files: each folder with its files to install, and the same files
# to remove, then the folders, deepest first (a folder goes only when empty).
lists="$out/nsis"
mkdir -p "$lists"
windows_path() { local path=${1#.}; echo "\$INSTDIR${path//\//\\}"; }
(
    cd "$folder"
    find . -type d | LC_ALL=C sort | while IFS= read -r dir; do
        echo "SetOutPath \"$(windows_path "$dir")\""
        find "$dir" -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r file; do
            echo "File \"$folder/${file#./}\""
        done
    done
) >"$lists/install-files.nsh"
(
    cd "$folder"
    find . -type f | LC_ALL=C sort | while IFS= read -r file; do
        echo "Delete \"$(windows_path "$file")\""
    done
    find . -mindepth 1 -type d | LC_ALL=C sort -r | while IFS= read -r dir; do
        echo "RMDir \"$(windows_path "$dir")\""
    done
) >"$lists/uninstall-files.nsh"

installer="$out/zor-test-$version-setup.exe"
say "making the installer $installer"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$folder" -DLISTS="$lists" \
    -DSIZE_KB="$(du -sk "$folder" | cut -f1)" -DOUTFILE="$installer" \
    "$root/packaging/windows/zor-test.nsi" || fail "making the installer"

archive="$out/zor-test-$version-windows.zip"
say "making the portable copy $archive"
rm -f "$archive"
staging="$out/zip"
rm -rf "$staging"
mkdir -p "$staging"
cp -r "$folder" "$staging/zor-test-$version"
(cd "$staging" && zip -qr9X "$archive" "zor-test-$version") || fail "making the zip"
rm -rf "$staging"

echo "$installer"
echo "$archive"
