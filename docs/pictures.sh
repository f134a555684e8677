#!/usr/bin/env bash
# Remakes the README's pictures from the demo's pages:
#
#   docs/pictures.sh [BUILD_DIR]
#
# Runs the demo (cmake --workflow --preset demo; with BUILD_DIR, the demo
# target of that configured build folder instead), then copies its SVG
# pages, which need no renderer:
#   docs/kalvane-compass.svg  the sample plot, converted by kalvane --svg
#   docs/orbisk-colour.svg    the sample slide, converted by orbisk -C --svg
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if (($# > 0)); then
    build=$(cd "$1" && pwd)
    demo=(cmake --build "$build" --target demo)
else
    build=$root/build
    demo=(cmake --workflow --preset demo)
fi
if ! log=$("${demo[@]}" 2>&1); then
    echo "$log" >&2
    echo "pictures: the demo failed" >&2
    exit 1
fi
pages=$build/demo-output

cp "$pages/compass.svg" docs/kalvane-compass.svg
echo "docs/kalvane-compass.svg from compass.svg"
cp "$pages/colour.svg" docs/orbisk-colour.svg
echo "docs/orbisk-colour.svg from colour.svg"
