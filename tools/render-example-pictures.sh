#!/usr/bin/env bash
# Renders the pictures of the example test examples/figuri.zor from their SVG sources:
# a large PNG (to show how a teacher's photo is scaled), a JPEG and a small PNG.
# Needs rsvg-convert and ImageMagick (apt-get install librsvg2-bin imagemagick).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/tools/example-pictures"
out="$root/examples/figuri"
mkdir -p "$out"
rsvg-convert "$src/triangle.svg" -o "$out/triagalnik.png"
rsvg-convert "$src/square.svg" -o "$src/.square.png"
convert "$src/.square.png" -strip -quality 90 -interlace none "$out/kvadrat.jpg"
rm -f "$src/.square.png"
rsvg-convert "$src/circle.svg" -o "$out/krag.png"
identify "$out"/*
