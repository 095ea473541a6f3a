#!/usr/bin/env bash
# Renders the program's icon at the larger sizes software centres and desktops ask for
# (packaging/icons/zor-test-N.png) from the 32 px window icon's SVG source. The 16 and
# 32 px icons are the window icons themselves (ui/icons/). Needs rsvg-convert
# (librsvg2-bin). Running it again rewrites the same files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source="$root/ui/icons/src/test-window-32.svg"
for size in 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$source" -o "$root/packaging/icons/zor-test-$size.png"
done
