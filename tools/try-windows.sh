#!/usr/bin/env bash
# Tries what tools/package-windows.sh makes under Wine, on a virtual display, in a fresh
# Wine prefix (build/windows/try/prefix), and leaves screenshots, logs and the differences
# of the prefix in build/windows/try/:
#   1. installs silently (setup.exe /S); install.files.diff and install.*.reg.diff say what
#      the installer added to the prefix's files and registry;
#   2. starts the Start menu's shortcuts (learner.png: the built-in test, editor.png: the
#      editor), opens the class example through the .zor file type (a learner answers two
#      pairs: name.png, class-test.png; its record goes to examples\rezultati), the
#      results' shortcut (results.png), the file type's "edit" command (edit-verb.png);
#   3. --check on a terminal (check.log);
#   4. uninstalls silently; uninstall.files.diff and uninstall.*.reg.diff compare the prefix
#      with the one before the installation;
#   5. unpacks the portable zip into a folder with a Cyrillic name and starts it from there
#      (portable.png, portable-check.log), and lists what that wrote into the prefix
#      (portable.files.diff);
#      and makes a worksheet (--print, read back with pdftotext and pdffonts: print.log,
#      7а.txt, 7а.fonts) and a web page (--export-web, opened in Chromium: web-page.png)
#      from there into a folder with a Cyrillic name;
#   6. installs for all users (/S /ALLUSERS), opens figuri.zor through the file type
#      (all-users.png), uninstalls and compares again (*-all-users.*.diff);
#   7. times the built-in test's start to its window, installed (startup.txt).
# Prints a summary. Exits non-zero when a step did not come about. Wine's menu builder is
# off: the host's desktop menus stay untouched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/windows"
try="$out/try"

say() { echo "try-windows.sh: $*" >&2; }
failures=0
summary=()
result() { # result ok|FAILED WHAT
    summary+=("  $(printf '%-7s' "$1") $2")
    [ "$1" = ok ] || failures=$((failures + 1))
}

"$root/tools/setup-packages.sh" try-windows
# The newest of what tools/package-windows.sh made (it runs when there is nothing yet).
newest() { find "$out" -maxdepth 1 -name "$1" -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-; }
installer=$(newest 'zor-test-*-setup.exe')
archive=$(newest 'zor-test-*-windows.zip')
if [ -z "$installer" ] || [ -z "$archive" ]; then
    say "no installer yet: tools/package-windows.sh"
    "$root/tools/package-windows.sh" >/dev/null
    installer=$(newest 'zor-test-*-setup.exe')
    archive=$(newest 'zor-test-*-windows.zip')
fi
rm -rf "$try"
mkdir -p "$try"

# A virtual display of its own.
exec 5> >(cat >"$try/display")
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$try/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$try/display" ] && break; sleep 0.1; done
display=$(cat "$try/display")
export DISPLAY=":$display"
export WINEPREFIX="$try/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
finish() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT

say "a fresh Wine prefix ($(wine --version))"
wine wineboot --init >/dev/null 2>&1
wineserver -w

# The prefix's files (drive_c) and registry, without the registry's time stamps.
snapshot() {
    (cd "$WINEPREFIX" && find drive_c -printf '%y %p\n' | LC_ALL=C sort) >"$try/$1.files"
    local hive
    for hive in system user; do
        sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$WINEPREFIX/$hive.reg" >"$try/$1.$hive.reg"
    done
}
# Differences between two snapshots, into NAME.files.diff and NAME.{system,user}.reg.diff;
# the registry's differences without Wine's own device and hardware keys, which change at
# every start of Wine.
compare() { # compare BEFORE AFTER NAME
    diff "$try/$1.files" "$try/$2.files" | grep '^[<>]' >"$try/$3.files.diff" || true
    local hive
    for hive in system user; do
        diff "$try/$1.$hive.reg" "$try/$2.$hive.reg" >"$try/$3.$hive.reg.diff" || true
    done
}

# Waits up to 60 s for a visible window whose title holds the text; prints its id.
wait_window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}
shot() {
    sleep 2 # the window draws its contents
    import -window root "$try/$1.png"
}
# Ends every program of the prefix (the learner's window asks nothing when it is closed
# from outside).
close_all() {
    wineserver -k 2>/dev/null || true
    sleep 1
}
windows_path() { winepath -w "$1" 2>/dev/null; }

snapshot before
say "installing: $(basename "$installer") /S"
wine "$installer" /S
wineserver -w
snapshot installed
compare before installed install
programs="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Programs/zor-test"
[ -d "$programs" ] || programs=$(dirname "$(find "$WINEPREFIX/drive_c/users" -path '*Programs/zor-test/zor-test.exe' | head -1)")
menu=$(dirname "$(find "$WINEPREFIX/drive_c/users" -name 'Редактор на тестове ZOR.lnk' | head -1)")
if [ -x "$programs/zor-test.exe" ] && [ -f "$programs/uninstall.exe" ] &&
    [ "$(find "$menu" -name '*.lnk' | wc -l)" -eq 5 ] &&
    grep -q '^\[Software\\\\Classes\\\\.zor\]' "$try/installed.user.reg" &&
    grep -q 'CurrentVersion\\\\Uninstall\\\\zor-test\]' "$try/installed.user.reg"; then
    result ok "installed into $(windows_path "$programs"): $(find "$programs" -type f | wc -l) files, 5 Start menu entries, .zor file type, uninstall entry"
else
    result FAILED "installing (see $try/install.files.diff, install.user.reg.diff)"
fi
examples="$(windows_path "$programs/examples")"

say "the Start menu's entries"
wine start "$(windows_path "$menu/ZOR Билки в България.lnk")" || true
if wait_window "ZOR по Биология" >/dev/null; then
    shot learner
    result ok "Start menu, the test: learner.png"
else
    result FAILED "Start menu, the test: no window"
fi
close_all
wine start "$(windows_path "$menu/Редактор на тестове ZOR.lnk")" || true
if wait_window "редактор на тест" >/dev/null; then
    shot editor
    result ok "Start menu, the editor: editor.png"
else
    import -window root "$try/editor.png"
    result FAILED "Start menu, the editor: no window (editor.png)"
fi
close_all

# Windows merges the user's file types (HKCU\Software\Classes) into HKEY_CLASSES_ROOT;
# Wine 8 reads only the machine's (HKLM\Software\Classes; WineHQ bug 14771). For this
# trial the installer's two keys are copied there, and taken away before the uninstaller runs.
mirror_file_type() {
    local key
    for key in .zor zor-test.file; do
        if [ "$1" = on ]; then
            wine reg copy "HKCU\\Software\\Classes\\$key" "HKLM\\Software\\Classes\\$key" /s /f >/dev/null
        else
            wine reg delete "HKLM\\Software\\Classes\\$key" /f >/dev/null
        fi
    done
}
mirror_file_type on
say "opening the class example through the .zor file type; a learner answers two pairs"
wine start "$examples\\stolici-klas.zor" || true
if window=$(wait_window "Столици на Европа"); then
    sleep 2
    xdotool windowfocus "$window" type --delay 60 "Ana Ivanova"
    xdotool key Tab type --delay 60 "7a"
    shot name
    xdotool key Return
    sleep 3
    window=$(wait_window "Столици на Европа")
    eval "$(xdotool getwindowgeometry --shell "$window")"
    click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.7; }
    # The first country with the first capital, then the next first with the third: the
    # lists are shuffled, so one pair or both may be right.
    click 44 65 && click 267 65 && click 120 314
    click 44 65 && click 267 105 && click 120 314
    shot class-test
    click 18 11 # Изход
    sleep 2
    record=$(find "$programs/examples/rezultati" -name '*.zor-result.json' | head -1)
    if [ -n "$record" ] && grep -q '"name": "Ana Ivanova"' "$record" &&
        [ "$(grep -c '"action": "recorded"' "$record")" -eq 2 ]; then
        cp "$record" "$try/"
        result ok "file type: stolici-klas.zor opened in the test (name.png, class-test.png); record $(basename "$record") with 2 steps"
    else
        result FAILED "file type: no record of the learner's two pairs in examples\\rezultati"
    fi
else
    import -window root "$try/name.png"
    result FAILED "file type: stolici-klas.zor opened no window (name.png)"
fi
close_all

# shellcheck disable=SC1111  # the quotes are the Bulgarian ones of the entry's name
wine start "$(windows_path "$menu/Резултати от примера „Столици на Европа“.lnk")" || true
if wait_window "Резултати" >/dev/null; then
    shot results
    result ok "Start menu, the results: results.png"
else
    import -window root "$try/results.png"
    result FAILED "Start menu, the results: no window (results.png)"
fi
close_all

# The file type's "edit" command as Explorer runs it: the registered command line with the
# file in place of %1.
edit=$(wine reg query 'HKCU\Software\Classes\zor-test.file\shell\edit\command' /ve |
    tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
# The command line split as Windows splits it: at spaces outside double quotes, which go.
eval "set -- ${edit//%1/$examples\\figuri.zor}"
wine "$@" &
if wait_window "figuri.zor" >/dev/null; then
    shot edit-verb
    result ok "file type, edit: $edit (edit-verb.png)"
else
    import -window root "$try/edit-verb.png"
    result FAILED "file type, edit: $edit opened no editor (edit-verb.png)"
fi
close_all

# Wine gives a windowed program a console only on a terminal; its escapes are taken off.
on_terminal() {
    script -qec "$1" /dev/null 2>&1 | tr -d '\r' |
        sed -e 's/\x1b\[?25[lh]//g' -e 's/\x1b\[K\x1b\[1C/ /g' -e 's/\x1b\[[0-9;]*[A-Za-z]//g' \
            -e 's/\x1b\][^\x07]*\x07//g'
}
on_terminal "wine '$programs/zor-test.exe' --check '$examples\\stolici-klas.zor'; echo exit=\$?" >"$try/check.log"
# The console breaks lines at 80 columns.
joined() { tr -d '\n' <"$1"; }
if joined "$try/check.log" | grep -q 'stolici-klas.zor: резултатите се записват в „C:.*rezultati“exit=0'; then
    result ok "--check on a terminal: $(joined "$try/check.log" | sed 's/exit=0$//')"
else
    result FAILED "--check on a terminal (see check.log)"
fi
close_all

mirror_file_type off
say "uninstalling: uninstall.exe /S"
wine "$programs/uninstall.exe" /S
wineserver -w
sleep 2 # the uninstaller runs as a copy of itself, which ends after the files are gone
wineserver -w
snapshot uninstalled
compare before uninstalled uninstall
left=$(grep -c '^> ' "$try/uninstall.files.diff" || true)
if ! grep -q 'zor-test' "$try/uninstall.user.reg.diff" &&
    ! grep -v '/Temp/~nsu' "$try/uninstall.files.diff" |
        grep -q '^> f.*\(\.exe\|\.dll\|\.lnk\|\.zor\|\.jpg\|\.png\|\.qm\|\.conf\)$'; then
    result ok "uninstalled: no registry key of it left; left in drive_c: $left entries (uninstall.files.diff: the learner's record and the program's own attempt store, NSIS's temporary uninstaller copy)"
else
    result FAILED "uninstalling left files or keys (uninstall.files.diff, uninstall.user.reg.diff)"
fi

say "the portable copy from a folder with a Cyrillic name"
stick="$try/Флашка/Тестове за 7а"
mkdir -p "$stick"
unzip -q "$archive" -d "$stick"
portable=$(dirname "$(find "$stick" -name zor-test.exe | head -1)")
snapshot before-portable
wine "$portable/zor-test.exe" &
if wait_window "ZOR по Биология" >/dev/null; then
    shot portable
    result ok "portable copy in $(windows_path "$portable"): portable.png"
else
    import -window root "$try/portable.png"
    result FAILED "portable copy: no window (portable.png)"
fi
close_all
on_terminal "wine '$portable/zor-test.exe' --check '$(windows_path "$portable/examples/stolici-klas.zor")'; echo exit=\$?" >"$try/portable-check.log"
if joined "$try/portable-check.log" | grep -q 'резултатите се записват в „Z:.*Флашка.*rezultati“exit=0'; then
    result ok "portable --check: $(joined "$try/portable-check.log" | sed 's/exit=0$//')"
else
    result FAILED "portable --check (see portable-check.log)"
fi
close_all

# The worksheet (--print) and the web page (--export-web), from the portable copy into a
# folder with a Cyrillic name: the PDF's text read back with pdftotext and its fonts listed
# by pdffonts; the page opened in Chromium, which runs its core and draws the test.
say "a worksheet and a web page from the portable copy"
papers="$try/Тестове"
mkdir -p "$papers"
on_terminal "wine '$portable/zor-test.exe' --print '$(windows_path "$portable/examples/stolici-klas.zor")' -o '$(windows_path "$papers")\\7а.pdf' --variants 3; echo exit=\$?" >"$try/print.log"
pdftotext -layout "$papers/7а.pdf" "$try/7а.txt" 2>/dev/null || true
pdffonts "$papers/7а.pdf" >"$try/7а.fonts" 2>&1 || true
pages=$(pdfinfo "$papers/7а.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
# Every font embedded: its "emb" column (the fifth from the right) says "yes".
if joined "$try/print.log" | grep -q 'exit=0$' && grep -q 'Столици на Европа' "$try/7а.txt" &&
    grep -q 'Вариант В' "$try/7а.txt" && grep -q 'Ключ' "$try/7а.txt" &&
    [ "$(sed -n '3,$p' "$try/7а.fonts" | wc -l)" -gt 0 ] &&
    ! sed -n '3,$p' "$try/7а.fonts" | awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit !bad }'; then
    result ok "--print: Тестове\\7а.pdf, $pages pages, its text read back (7а.txt), fonts embedded: $(sed -n '3,$p' "$try/7а.fonts" | awk '{print $1}' | sort -u | tr '\n' ' ')"
else
    result FAILED "--print (print.log, 7а.txt, 7а.fonts)"
fi
# The worksheets of the class's test and of the one with pictures, through the checks the
# Linux build's tests make (tests/worksheet_pdf_test.sh: each drawn pair once, the keys
# true to the sheets, every font embedded), by a wrapper that gives the Windows program
# Windows names for the Unix ones.
cat >"$try/zor-test-wine.sh" <<WRAPPER
#!/usr/bin/env bash
export DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES"
arguments=()
for argument in "\$@"; do
    case "\$argument" in /*) arguments+=("\$(winepath -w "\$argument")") ;; *) arguments+=("\$argument") ;; esac
done
exec wine "$portable/zor-test.exe" "\${arguments[@]}"
WRAPPER
chmod +x "$try/zor-test-wine.sh"
if "$root/tests/worksheet_pdf_test.sh" "$try/zor-test-wine.sh" "$root" >"$try/worksheet-checks.log" 2>&1; then
    result ok "--print through tests/worksheet_pdf_test.sh: $(grep -c '^ok' "$try/worksheet-checks.log") checks (worksheet-checks.log)"
else
    result FAILED "--print through tests/worksheet_pdf_test.sh (worksheet-checks.log)"
fi
on_terminal "wine '$portable/zor-test.exe' --export-web '$(windows_path "$portable/examples/figuri.zor")' -o '$(windows_path "$papers")\\фигури.html'; echo exit=\$?" >"$try/export-web.log"
page="$papers/фигури.html"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1024,768 \
    --virtual-time-budget=5000 --screenshot="$try/web-page.png" "file://$page" >/dev/null 2>&1 || true
chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=5000 --dump-dom \
    "file://$page" >"$try/web-page.dom" 2>/dev/null || true
# The figures' names are in the page only as the test file's Base64 until its core has run.
if joined "$try/export-web.log" | grep -q 'exit=0$' && [ -s "$try/web-page.png" ] &&
    grep -q 'Триъгълник' "$try/web-page.dom"; then
    result ok "--export-web: Тестове\\фигури.html ($(du -k "$page" | cut -f1) KB), drawn by Chromium with the test's pairs (web-page.png)"
else
    result FAILED "--export-web (export-web.log, web-page.png, web-page.dom)"
fi
close_all
snapshot portable
compare before-portable portable portable

# For all users (/ALLUSERS; Wine's user counts as an administrator): Program Files, the
# common Start menu and HKLM, where Wine finds the file type by itself.
say "installing for all users: $(basename "$installer") /S /ALLUSERS"
snapshot before-all-users
wine "$installer" /S /ALLUSERS
wineserver -w
snapshot all-users
compare before-all-users all-users install-all-users
everyone="$WINEPREFIX/drive_c/Program Files/zor-test"
if [ -x "$everyone/zor-test.exe" ] &&
    grep -q '^> f drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZOR.*\.lnk$' "$try/install-all-users.files.diff" &&
    grep -q 'Classes\\\\zor-test.file\\\\shell\\\\open\\\\command\]' "$try/install-all-users.system.reg.diff" &&
    [ ! -s "$try/install-all-users.user.reg.diff" ]; then
    result ok "all users: installed into $(windows_path "$everyone"), Start menu and file type for everyone (HKLM), nothing in the user's registry"
else
    result FAILED "all users: installing (install-all-users.*.diff)"
fi
wine start "$(windows_path "$everyone/examples/figuri.zor")" || true
if wait_window "Геометрични фигури" >/dev/null; then
    shot all-users
    result ok "all users: figuri.zor opened through the file type, without help (all-users.png)"
else
    import -window root "$try/all-users.png"
    result FAILED "all users: figuri.zor opened no window (all-users.png)"
fi
close_all
wine "$everyone/uninstall.exe" /S
wineserver -w
sleep 2
wineserver -w
snapshot all-users-uninstalled
compare before-all-users all-users-uninstalled uninstall-all-users
if ! grep -v '/Temp/~nsu' "$try/uninstall-all-users.files.diff" | grep -q '^>' &&
    ! grep -q 'zor' "$try/uninstall-all-users.system.reg.diff"; then
    result ok "all users: uninstalled, nothing of it left (uninstall-all-users.*.diff)"
else
    result FAILED "all users: uninstalling left files or keys (uninstall-all-users.*.diff)"
fi

# Start-up of the built-in test to its window: the first start after Wine's own services
# have ended, then with them running.
say "timing the built-in test's start"
reinstall_for_timing() {
    wine "$installer" /S
    wineserver -w
}
reinstall_for_timing
: >"$try/startup.txt"
for run in 1 2 3 4 5; do
    [ "$run" -eq 1 ] && { wineserver -k 2>/dev/null || true; sleep 2; }
    start=$(date +%s%N)
    wine "$programs/zor-test.exe" &
    wait_window "ZOR по Биология" >/dev/null || true
    echo "run $run: $(( ($(date +%s%N) - start) / 1000000 )) ms" >>"$try/startup.txt"
    window=$(wait_window "ZOR по Биология")
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 18)) $((Y + 11)) click 1 # Изход
    sleep 2
done
result ok "start-up to the window (first one cold): $(cut -d: -f2 "$try/startup.txt" | tr '\n' ',' | sed 's/,$//')"

echo
echo "zor-test for Windows under $(wine --version) (in $try):"
printf '%s\n' "${summary[@]}"
if [ "$failures" -ne 0 ]; then
    echo "$failures steps failed."
    exit 1
fi
echo "All steps came about."
