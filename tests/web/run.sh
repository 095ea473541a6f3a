#!/usr/bin/env bash
# The web page's tests (page_test.mjs) in Debian's Chromium: installs the npm packages of
# package-lock.json once (npm ci) into OUT, then runs the tests there. Chromium, Node.js and
# npm come from tools/setup-packages.sh test; a missing one fails the test.
#
#   tests/web/run.sh PROGRAM SOURCE_DIR OUT REPLAY
#
# REPLAY is web_replay_steps (replay_steps.cpp), the program's window core on a learner's steps.
set -euo pipefail
program=${1:?usage: run.sh PROGRAM SOURCE_DIR OUT REPLAY}
source_dir=${2:?}
out=${3:?}
replay=${4:?}
here="$source_dir/tests/web"
mkdir -p "$out/npm"
if ! cmp -s "$here/package-lock.json" "$out/npm/package-lock.json" || [ ! -d "$out/npm/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$out/npm/"
    (cd "$out/npm" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$here/page_test.mjs" "$out/npm/"
ZOR_PROGRAM="$program" ZOR_REPLAY="$replay" ZOR_SOURCE="$source_dir" ZOR_OUT="$out/results" \
    node --test "$out/npm/page_test.mjs"
