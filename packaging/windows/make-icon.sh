#!/bin/sh
# Renders icon.svg into programs.ico at the sizes Windows asks for (16 and 32
# px in title bars and lists, 48 in Explorer's icon views, 256 for large
# icons). Run it after changing the drawing and commit both files; the
# Windows build takes the .ico as it is, without ImageMagick.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 256 48 32 16; do
  convert -background none -density 96 icon.svg -resize "${size}x${size}" "PNG32:$work/$size.png"
done
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" programs.ico
