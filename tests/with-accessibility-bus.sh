#!/bin/sh
# Runs a command on a virtual X display with a private session bus and the accessibility
# bus, so that Qt's accessibility bridge is active and its events reach the tests. The
# command is run by retry-leak-tracer.sh: LeakSanitizer's tracer crashes now and then at exit
# while the bridge's D-Bus threads wind down.
# Usage: with-accessibility-bus.sh COMMAND [ARGS...]
retry="$(dirname "$0")/retry-leak-tracer.sh"
exec dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher &
    launcher=$!
    xvfb-run -a "$@"
    status=$?
    kill $launcher 2>/dev/null
    exit $status
' with-accessibility-bus "$retry" "$@"
