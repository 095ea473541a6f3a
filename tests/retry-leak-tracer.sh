#!/bin/sh
# Runs a test program; runs it once more when LeakSanitizer's own thread tracer crashed at its
# exit ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"): no leak was
# found and no test failed, the check itself could not run. It happens now and then while
# threads of the toolkit wind down. A leak found, a failed test or any other status stands.
# Usage: retry-leak-tracer.sh PROGRAM [ARGS...]
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$err" &&
    ! grep -q "detected memory leaks" "$err" && ! grep -q "^\[  FAILED  \]" "$out" &&
    grep -q "^\[  PASSED  \]" "$out"; then
    echo "retry-leak-tracer.sh: LeakSanitizer's tracer failed at exit; running once more" >&2
    "$@"
    exit $?
fi
exit "$status"
