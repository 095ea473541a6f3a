#!/usr/bin/env bash
# Builds one overview image of the 21 herb pictures for checking the artwork:
# the full pictures with their numbers and Latin names, then a second block
# with the top-left 113x121 part of each picture, which is what the test
# window shows.  Usage: tools/contact-sheet.sh [OUT.png]  (default /tmp/contact-sheet.png)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-/tmp/contact-sheet.png}"
pictures="$root/ui/pictures"

for tool in montage convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "contact-sheet: '$tool' not found; install it with: apt-get install imagemagick" >&2
        exit 1
    fi
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

shopt -s nullglob
full=()
crops=()
for svg in "$pictures"/src/[0-9][0-9]-*.svg; do
    base="$(basename "$svg" .svg)"
    num="${base%%-*}"
    jpg="$pictures/$num.jpg"
    if [ ! -f "$jpg" ]; then
        echo "contact-sheet: $jpg is missing; run tools/render-pictures.sh first" >&2
        exit 1
    fi
    # The Latin name sits in the <title> after the dash.
    latin="$(grep -o '<title>[^<]*</title>' "$svg" | sed -e 's/<[^>]*>//g' -e 's/.* – //')"
    full+=(-label "$num  $latin" "$jpg")
    convert "$jpg" -crop 113x121+0+0 +repage "$tmp/$num-crop.png"
    crops+=(-label "$num" "$tmp/$num-crop.png")
done

if [ "${#full[@]}" -eq 0 ]; then
    echo "contact-sheet: no pictures found under $pictures/src" >&2
    exit 1
fi

font=(-font Liberation-Sans -pointsize 11)
# Tiles as large as the largest picture, so nothing is scaled and labels never overlap.
montage "${font[@]}" "${full[@]}" -tile 7x -geometry '277x337>+6+6' -background '#d8d8d8' "$tmp/full.png"
montage "${font[@]}" "${crops[@]}" -tile 11x -geometry '113x121>+6+6' -background '#b8b8b8' "$tmp/crops.png"
convert "$tmp/full.png" "$tmp/crops.png" -background '#d8d8d8' -gravity center -append +repage -depth 8 "$out"
echo "contact-sheet: wrote $out"
