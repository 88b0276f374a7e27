#!/bin/sh
# Re-renders the tutorial overlay pictures the program carries: each page at 1300 x 690 and at
# twice that (NAME@2x.png) for screens of two device pixels per pixel.
# Needs python3 (to regenerate the SVGs from generate_pages.py), rsvg-convert (Debian package
# librsvg2-bin) and the Noto CJK fonts (Debian package fonts-noto-cjk). The build itself only
# uses the committed PNGs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

if command -v python3 >/dev/null 2>&1; then
    python3 generate_pages.py
else
    echo "python3 not found: rendering the committed SVGs as they are" >&2
fi

for svg in svg/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert --format=png --width=1300 --height=690 --output="$name.png" "$svg"
    rsvg-convert --format=png --width=2600 --height=1380 --output="$name@2x.png" "$svg"
    for png in "$name.png" "$name@2x.png"; do
        if command -v python3 >/dev/null 2>&1; then
            python3 png_shrink.py "$png"
        else
            echo "$png $(wc -c <"$png") bytes"
        fi
    done
done
# The first page also as QOI, which decodes several times faster (the first frame waits for it).
python3 qoi_encode.py introPage1.png introPage1@2x.png
