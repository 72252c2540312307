#!/bin/sh
# Pictures of every built page in both themes, both widths and the three languages, at 1x and
# 2x, and a pixel-for-pixel comparison of two runs. Run by hand around a change that must not
# move a pixel:
#   scripts/page_shots.sh shoot /tmp/shots-before      (before the change)
#   scripts/page_shots.sh shoot /tmp/shots-after       (after it)
#   scripts/page_shots.sh compare /tmp/shots-before /tmp/shots-after
# BUILD_DIR (default: build) is the CMake build folder; the script builds the page_shots tool.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cmd=${1:-}
case "$cmd" in
shoot)
    [ $# -eq 2 ] || { echo "usage: $0 shoot OUTDIR" >&2; exit 2; }
    nice cmake --build "$build" --target page_shots --parallel 3 >/dev/null
    for scale in 1 2; do
        QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale QT_LOGGING_RULES='qt.qpa.*=false' \
            "$build/tools/page_shots" shoot "$2/x$scale"
    done
    ;;
compare)
    [ $# -eq 3 ] || { echo "usage: $0 compare DIR_A DIR_B" >&2; exit 2; }
    nice cmake --build "$build" --target page_shots --parallel 3 >/dev/null
    status=0
    for scale in 1 2; do
        echo "x$scale:"
        QT_QPA_PLATFORM=offscreen "$build/tools/page_shots" compare "$2/x$scale" "$3/x$scale" || status=1
    done
    exit $status
    ;;
*)
    echo "usage: $0 shoot OUTDIR | $0 compare DIR_A DIR_B" >&2
    exit 2
    ;;
esac
