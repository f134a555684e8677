#!/usr/bin/env bash
# Remakes the README's pictures from the demo's pages:
#
#   docs/pictures.sh [BUILD_DIR]
#
# Runs the demo (cmake --workflow --preset demo; with BUILD_DIR, the demo
# target of that configured build folder instead), then renders with
# Ghostscript:
#   docs/kalvane-compass.png  the sample plot, converted by kalvane -E
#   docs/orbisk-colour.png    the sample slide, converted by orbisk -C -E
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

command -v gs >/dev/null 2>&1 || { echo "pictures: Ghostscript (gs) is not installed" >&2; exit 1; }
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

render() {  # page picture gs-options...
    local page=$1 picture=$2
    shift 2
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 "$@" -sOutputFile="docs/$picture" "$pages/$page"
    echo "docs/$picture from $page"
}
# kalvane's page is the whole letter-size sheet, its lines smoothed;
# orbisk's EPS page is cropped to its bounding box, its filled polygons
# left unsmoothed (smoothing shows their seams).
render compass.eps kalvane-compass.png -sPAPERSIZE=letter -dGraphicsAlphaBits=4
render colour.eps orbisk-colour.png -dEPSCrop
