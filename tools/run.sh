#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it; arguments go to the
# program. On a machine without a desktop (no DISPLAY or WAYLAND_DISPLAY, and no Qt platform
# chosen in QT_QPA_PLATFORM) it starts the program under a virtual X display instead.
set -euo pipefail
# The caller's directory stays the current one, so relative file arguments keep their meaning.
root="$(cd "$(dirname "$0")/.." && pwd)"

purposes=(run)
virtual_display=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    virtual_display=true
    purposes+=(virtual-display)
fi

"$root/tools/setup-packages.sh" "${purposes[@]}"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release"

program="$root/build/release/app/zor-test"
if $virtual_display; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are not set): starting the program" \
        "under a virtual X display (xvfb-run -a), where its window is not seen. Stop it" \
        "with Ctrl+C." >&2
    exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
