#!/usr/bin/env bash
# Renders the herb pictures and the window icons from their SVG sources.
#
#   ui/pictures/src/NN-name.svg  ->  ui/pictures/NN.jpg   (baseline JFIF JPEG, quality 90)
#   ui/icons/src/NAME.svg        ->  ui/icons/NAME.png    (palette PNG, at most 16 colours)
#
# The pixel size of every output is taken from the width/height attributes of
# the root <svg> element, so a picture is always rendered at exactly that size.
# Running the script again simply rewrites the same files.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pictures="$root/ui/pictures"
icons="$root/ui/icons"

missing=0
for tool in rsvg-convert convert identify; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "render-pictures: '$tool' not found" >&2
        missing=1
    fi
done
if [ "$missing" -ne 0 ]; then
    echo "render-pictures: install the tools with: apt-get install librsvg2-bin imagemagick" >&2
    exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Prints "W H" from the root element of an SVG file.
svg_size() {
    local head w h
    head="$(tr '\n' ' ' <"$1" | grep -o '<svg[^>]*>' | head -n 1)"
    w="$(printf '%s' "$head" | grep -o ' width="[0-9]*"' | grep -o '[0-9][0-9]*')"
    h="$(printf '%s' "$head" | grep -o ' height="[0-9]*"' | grep -o '[0-9][0-9]*')"
    if [ -z "$w" ] || [ -z "$h" ]; then
        echo "render-pictures: $1 has no integer width/height on its <svg> element" >&2
        return 1
    fi
    printf '%s %s\n' "$w" "$h"
}

count=0
shopt -s nullglob
for svg in "$pictures"/src/[0-9][0-9]-*.svg; do
    base="$(basename "$svg")"
    num="${base%%-*}"
    read -r w h < <(svg_size "$svg")
    out="$pictures/$num.jpg"
    rsvg-convert -w "$w" -h "$h" -f png -o "$tmp/$num.png" "$svg"
    # Flatten onto the paper colour, drop alpha and metadata, write a plain
    # baseline JPEG (libjpeg still writes the JFIF APP0 header).
    convert "$tmp/$num.png" -background '#fbf8f0' -flatten -alpha off \
        -colorspace sRGB -type TrueColor -strip -interlace none \
        -sampling-factor 2x2,1x1,1x1 -quality 90 "JPEG:$out"
    got="$(identify -format '%wx%h' "$out")"
    if [ "$got" != "${w}x${h}" ]; then
        echo "render-pictures: $out came out $got instead of ${w}x${h}" >&2
        exit 1
    fi
    printf '%-28s -> %s (%s)\n' "$base" "${out#"$root"/}" "$got"
    count=$((count + 1))
done

for svg in "$icons"/src/*.svg; do
    name="$(basename "$svg" .svg)"
    read -r w h < <(svg_size "$svg")
    out="$icons/$name.png"
    rsvg-convert -w "$w" -h "$h" -f png -o "$tmp/$name.png" "$svg"
    convert "$tmp/$name.png" -strip -dither None -colors 16 "PNG8:$out"
    printf '%-28s -> %s (%s)\n' "$(basename "$svg")" "${out#"$root"/}" "$(identify -format '%wx%h, %k colours' "$out")"
done

echo "render-pictures: $count pictures rendered"
