#!/bin/sh
# Re-renders the application icon's PNG sizes from velmora.svg (Debian package librsvg2-bin).
# The build installs the committed PNGs; run this after changing the SVG.
set -eu
cd "$(dirname "$0")"
for size in 48 128 256; do
    rsvg-convert --width="$size" --height="$size" --output="velmora-$size.png" velmora.svg
done
