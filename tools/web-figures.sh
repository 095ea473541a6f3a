#!/usr/bin/env bash
# Figures of the web page (--export-web): the size of the herb test's page without and with
# its pictures, and the time to the first interaction in headless Chromium against a plain
# page with the same lists and no script (tests/web/figures.mjs). Uses a build with the web
# page's core (ZOR_WEB), by default build/dev.
#   tools/web-figures.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$root/build/dev}" && pwd)
out="$build/web-figures"
mkdir -p "$out/npm"
if ! cmp -s "$root/tests/web/package-lock.json" "$out/npm/package-lock.json" || [ ! -d "$out/npm/node_modules" ]; then
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$out/npm/"
    (cd "$out/npm" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$root/tests/web/figures.mjs" "$out/npm/"
ZOR_PROGRAM="$build/app/zor-test" ZOR_SOURCE="$root" ZOR_OUT="$out" node "$out/npm/figures.mjs"
