#!/bin/sh
# Runs a command on a virtual X display with a private session bus and the accessibility
# bus, so that Qt's accessibility bridge is active and its events reach the tests.
# Usage: with-accessibility-bus.sh COMMAND [ARGS...]
#
# LeakSanitizer's own thread tracer now and then crashes at exit while the bridge's D-Bus
# threads wind down ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal
# error"): no leak and no test failed, the check itself could not run. Then the run is made
# once more, and says so. A leak found, a failed test or any other status stands.
run() {
    dbus-run-session -- sh -c '
        /usr/libexec/at-spi-bus-launcher &
        launcher=$!
        xvfb-run -a "$@"
        status=$?
        kill $launcher 2>/dev/null
        exit $status
    ' with-accessibility-bus "$@"
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run "$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
    ! grep -q "detected memory leaks" "$log" && ! grep -q "^\[  FAILED  \]" "$log" &&
    grep -q "^\[  PASSED  \]" "$log"; then
    echo "with-accessibility-bus.sh: LeakSanitizer's tracer failed at exit; running once more"
    run "$@"
    exit $?
fi
exit "$status"
