#!/usr/bin/env bash
# Renders the README's pictures of the windows (the main window and its pages, the assignment dialog, the
# model chooser, the mouse pictures, the macro page) into FOLDER (default docs/screenshots) from an
# existing build: the screenshot cases of the widget tests, which the test runs leave out.
#   scripts/screenshots.sh [FOLDER] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-docs/screenshots}")
build=${2:-build}
mkdir -p "$folder"
export ORBEKO_SCREENSHOT_DIR="$folder" QT_QPA_PLATFORM=offscreen
found=0
while IFS= read -r binary; do
  cases=$("$binary" --gtest_list_tests --gtest_also_run_disabled_tests --gtest_filter='*.DISABLED_Screenshot*' |
    grep -c '^  ' || true)
  [ "$cases" -gt 0 ] || continue
  found=$((found + cases))
  echo "== $(basename "$binary"): $cases"
  "$binary" --gtest_also_run_disabled_tests --gtest_filter='*.DISABLED_Screenshot*' --gtest_brief=1
done < <(find "$build/tests" -maxdepth 2 -type f -name '*_tests' -perm -u+x | sort)
[ "$found" -gt 0 ] || { echo "screenshots.sh: no screenshot cases in $build/tests (build first)" >&2; exit 1; }
echo "screenshots.sh: written to $folder"
