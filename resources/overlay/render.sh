#!/bin/sh
# Re-renders the tutorial overlay pictures the program carries.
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
    if command -v python3 >/dev/null 2>&1; then
        python3 png_shrink.py "$name.png"
    else
        echo "$name.png $(wc -c <"$name.png") bytes"
    fi
done
