#!/usr/bin/env bash
# Fetches utf8proc's sources from Debian's source package (the web page's core is compiled
# with them to WebAssembly; Debian ships the library only for the host) into
# build/web-sources/ and prints their folder, for -DZOR_WEB_UTF8PROC_SOURCE. A later run
# reuses them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/web-sources"
say() { echo "web-sources.sh: $*" >&2; }
# fetch_source comes with the Windows build's libraries.
. "$root/tools/windows-libraries.sh"
folder=$(fetch_source utf8proc utf8proc.c) || folder=
[ -n "$folder" ] || { say "FAILED: fetching utf8proc's sources"; exit 1; }
echo "$folder"
