#!/usr/bin/env bash
# Remakes the README's pictures from the demo's pages:
#
#   docs/pictures.sh [BUILD_DIR]
#
# Runs the demo (cmake --workflow --preset demo; with BUILD_DIR, the demo
# target of that configured build folder instead), then copies its SVG
# pages, which need no renderer, and has LibreCAD (librecad, run headless)
# print its DXF drawings, which pdftoppm makes pictures of:
#   docs/kalvane-compass.svg      the sample plot, converted by kalvane --svg
#   docs/orbisk-colour.svg        the sample slide, converted by orbisk -C --svg
#   docs/kalvane-compass-dxf.png  kalvane --dxf's drawing of the plot
#   docs/orbisk-colour-dxf.png    orbisk -C --dxf's drawing of the slide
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
for t in librecad pdftoppm; do
    command -v "$t" >/dev/null 2>&1 || { echo "pictures: $t is missing" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for pair in compass:kalvane-compass-dxf colour:orbisk-colour-dxf; do
    name=${pair%%:*} picture=${pair#*:}
    # The print goes beside the drawing, named after it.
    cp "$pages/$name.dxf" "$scratch/"
    (cd "$scratch" && QT_QPA_PLATFORM=offscreen librecad dxf2pdf -a -c "$name.dxf" >/dev/null 2>&1)
    pdftoppm -png -r 40 -singlefile "$scratch/$name.pdf" "docs/$picture"
    echo "docs/$picture.png from $name.dxf"
done
