#!/usr/bin/env bash
# Start-up memory and CPU time of the built-in test's window (zor-test without an argument)
# against minimal_window, the same controls in Qt Widgets alone with nothing behind them.
# The two start in turn, RUNS times each (after one start of each not counted, which warms
# the caches), on one private virtual display. Each is measured once its window is on the
# screen and its memory has stopped growing for half a second: the peak resident memory
# (VmHWM) and the CPU time it has used. Prints the medians and their ratio (zor-test's
# over minimal_window's).
#   benchmarks/startup_memory.sh BUILD_DIR [RUNS]    (a Release build; RUNS defaults to 7)
# Needs Xvfb, xvfb-run and xwininfo (tools/setup-packages.sh benchmark).
set -euo pipefail

build=$(cd "${1:?usage: startup_memory.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
zor_test="$build/app/zor-test"
minimal="$build/benchmarks/minimal_window"
picture="$source_dir/ui/pictures/01.jpg"  # the built-in test's first picture
for program in "$zor_test" "$minimal"; do
    [ -x "$program" ] || { echo "startup_memory.sh: $program is not built" >&2; exit 2; }
done

# On a display of its own, so that no other window is taken for the program's.
if [ -z "${ZOR_STARTUP_DISPLAY:-}" ]; then
    exec env ZOR_STARTUP_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing of the user's: an empty home, shared by every start so that each finds the same.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_CACHE_HOME="$work/home/cache" XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"
export QT_QPA_PLATFORM=xcb
ticks=$(getconf CLK_TCK)

# The program's top-level window, once it is viewable: the only large one on this display.
window_shown() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ && match($0, / [0-9]+x[0-9]+[+-]/) {
            split(substr($0, RSTART + 1, RLENGTH - 2), size, "x")
            if (size[1] >= 200 && size[2] >= 200) print $1 }'); do
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}

# The CPU time of PID's threads in milliseconds: to the nanosecond from the scheduler's
# counts where the kernel keeps them, else in clock ticks (utime and stime, fields 14 and 15
# of stat, counted after the name in parentheses).
cpu_ms() {
    local pid=$1
    if [ -r "/proc/$pid/schedstat" ]; then
        cat "/proc/$pid"/task/*/schedstat | awk '{ns += $1} END {printf "%.1f", ns / 1e6}'
    else
        sed 's/.*) //' "/proc/$pid/stat" | awk -v t="$ticks" '{printf "%.1f", ($12 + $13) * 1000 / t}'
    fi
}

# PID: "PEAK_KIB CPU_MS" once its window is shown and its peak memory is steady.
measure() {
    local pid=$1 waited=0 peak last steady=0
    until window_shown; do
        sleep 0.05
        waited=$((waited + 1))
        if [ "$waited" -gt 400 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "startup_memory.sh: no window from process $pid" >&2
            return 1
        fi
    done
    last=0
    while [ "$steady" -lt 5 ]; do
        sleep 0.1
        peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
        if [ "$peak" = "$last" ]; then steady=$((steady + 1)); else steady=0; fi
        last=$peak
    done
    echo "$peak $(cpu_ms "$pid")"
}

start() {  # NAME PROGRAM [ARGUMENT...]: one start, its numbers appended to $work/NAME
    local name=$1
    shift
    "$@" >/dev/null 2>"$work/errors" &
    local pid=$!
    local numbers
    numbers=$(measure "$pid") || {
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        cat "$work/errors" >&2
        exit 1
    }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$numbers" >>"$work/$name"
}

start warm "$zor_test"
start warm "$minimal" "$picture"
for _ in $(seq "$runs"); do
    start zor "$zor_test"
    start minimal "$minimal" "$picture"
done

median() {  # FILE COLUMN
    cut -d' ' -f"$2" "$1" | sort -g | awk '{v[NR] = $1} END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
spread() {  # FILE COLUMN: "lowest-highest"
    cut -d' ' -f"$2" "$1" | sort -g | awk 'NR == 1 {low = $1} {high = $1} END {print low "-" high}'
}
zor_peak=$(median "$work/zor" 1)
zor_cpu=$(median "$work/zor" 2)
minimal_peak=$(median "$work/minimal" 1)
minimal_cpu=$(median "$work/minimal" 2)
echo "Medians (lowest-highest) of $runs starts each, the window shown:"
row() { printf '%-16s  %-24s %s\n' "$@"; }
row "" "VmHWM (KiB)" "CPU (ms)"
row "zor-test" "$zor_peak ($(spread "$work/zor" 1))" "$zor_cpu ($(spread "$work/zor" 2))"
row "minimal_window" "$minimal_peak ($(spread "$work/minimal" 1))" \
    "$minimal_cpu ($(spread "$work/minimal" 2))"
row "ratio" "$(awk -v a="$zor_peak" -v b="$minimal_peak" 'BEGIN {printf "%.2f", a / b}')" \
    "$(awk -v a="$zor_cpu" -v b="$minimal_cpu" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')"
