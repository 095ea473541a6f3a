#!/bin/bash
# Screenshots of every window of the program, taken the same way each time, to tell
# whether a change of the window code changed what the user sees.
#
#   tools/screenshot-windows.sh PROGRAM OUTDIR     takes the screenshots into OUTDIR
#   tools/screenshot-windows.sh --compare DIR1 DIR2
#                                                   compares two such folders with ImageMagick
#                                                   (AE: the number of differing pixels)
#
# Each window is shown on a private Xvfb of a fixed size, without a window manager, with
# the same inputs: the built-in test, its appearance window, the editor on
# examples/figuri.zor (and its focus after a few Tabs), the results window on a fixed folder of records, and the learner's
# name dialog of examples/stolici-klas.zor. A text field's caret blinks, so each window is
# taken several times; a window is the same when every shot of one folder equals some shot
# of the other. Needs xvfb, x11-utils, xdotool and imagemagick
# (tools/setup-packages.sh screenshots).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

if [[ ${1:-} == --compare ]]; then
    [[ $# -eq 3 ]] || { echo "usage: $0 --compare DIR1 DIR2" >&2; exit 64; }
    before=$2 after=$3 status=0
    for window in $(ls "$before" | sed -n 's/-[0-9]*\.png$//p' | sort -u); do
        worst=0
        for shot in "$after/$window"-*.png; do
            best=
            for reference in "$before/$window"-*.png; do
                ae=$(compare -metric AE "$reference" "$shot" null: 2>&1 || true)
                ae=${ae%% *}
                if [[ -z $best ]] || (( ${ae%.*} < ${best%.*} )); then best=$ae; fi
            done
            if (( ${best%.*} > ${worst%.*} )); then worst=$best; fi
        done
        echo "$window: AE $worst"
        [[ $worst == 0 ]] || status=1
    done
    exit $status
fi

[[ $# -eq 2 ]] || { echo "usage: $0 PROGRAM OUTDIR" >&2; exit 64; }
program=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

# A fixed folder: the learner's dialog shows where the results go.
work=/tmp/zor-screenshot-windows
rm -rf "$work"
mkdir -p "$work"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done

export DISPLAY=$display QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

# A fixed results folder: one record, twice under two learners' names.
results=$work/rezultati
mkdir -p "$results"
cp "$root/tests/data/recorded-attempt.json" "$results/ivan.zor-result.json"
sed 's/"Иван"/"Мария"/' "$root/tests/data/recorded-attempt.json" >"$results/maria.zor-result.json"
# The class example, in a folder of its own, so that its records go nowhere else.
cp "$root/examples/stolici-klas.zor" "$work/"

# shoot NAME: several shots of the whole screen, a little apart (the caret blinks).
shoot() {
    local i
    for i in 1 2 3 4 5 6; do
        import -window root "$out/$1-$i.png"
        sleep 0.3
    done
}

# run NAME KEYS... -- ARGS...: starts the program, waits for its first window, presses the
# keys (xdotool names), takes the shots and ends the program.
run() {
    local name=$1 keys=() pid window
    shift
    while [[ $1 != -- ]]; do keys+=("$1"); shift; done
    shift
    (cd "$work" && exec "$program" "$@") >"$work/$name.log" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    sleep 1.5
    for key in "${keys[@]}"; do
        xdotool windowfocus --sync "$window" key "$key"
        sleep 0.5
    done
    sleep 1
    shoot "$name"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

run test-window -- 
# F10 opens the menu bar on "Exit"; the next item is "Color".
run appearance-window F10 Right Return -- 
run editor -- --edit "$root/examples/figuri.zor"
run new-test-editor -- --edit
# The order of Tab through the editor's fields, table and problems: the focus after 4 and 7.
run editor-tab-4 Tab Tab Tab Tab -- --edit "$root/examples/figuri.zor"
run editor-tab-7 Tab Tab Tab Tab Tab Tab Tab -- --edit "$root/examples/figuri.zor"
run results-window -- --results "$results"
run learner-dialog -- stolici-klas.zor
ls "$out"
