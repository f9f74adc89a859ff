#!/usr/bin/env bash
# Renders the README's pictures of the windows (the main window and its pages, the assignment dialog, the
# model chooser, the program profiles window, the mouse pictures, the macro page) into FOLDER (default
# docs/screenshots), with the program's pages in the languages with the longest words beside them
# (language-*.png, for a person to look at), by the build's screenshots tool (tools/screenshots), which it
# builds first.
#   scripts/screenshots.sh [FOLDER] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-docs/screenshots}")
build=${2:-build}
[ -f "$build/build.ninja" ] || { echo "screenshots.sh: no configured build in $build (run ./run or ./test first)" >&2; exit 1; }
flock /tmp/orbeko-build.lock cmake --build "$build" ${JOBS:+-j "$JOBS"} --target orbeko-screenshots
mkdir -p "$folder"
QT_QPA_PLATFORM=offscreen "$build/tools/bin/orbeko-screenshots" "$folder"
echo "screenshots.sh: written to $folder"
