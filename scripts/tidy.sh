#!/usr/bin/env bash
# Runs clang-tidy with the project's profile (.clang-tidy), JOBS (default 2) at a time, and fails on any
# finding. It reads the build's compile_commands.json and generated Qt files, so build first;
# TIDY_BUILD_DIR picks the build (default build).
#   scripts/tidy.sh             every file of src/ that the build compiles (about 7 minutes on two cores)
#   scripts/tidy.sh --changed   only those changed since the commit in scripts/tidy-base, where all of src/
#                               was found clean, and those that include a changed header (./test runs this)
#   scripts/tidy.sh FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TIDY_BUILD_DIR:-build}
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: no $build/compile_commands.json (build first)" >&2; exit 1; }
mapfile -t compiled < <(grep -o '"file": "[^"]*"' "$build/compile_commands.json" | sed 's/^"file": "//; s/"$//' |
  grep "^$PWD/src/.*\.cpp$" | sed "s|^$PWD/||" | sort -u)

if [ "${1:-}" = "--changed" ]; then
  base=$(grep -oE '^[0-9a-f]{40}$' scripts/tidy-base || true)
  if [ -n "$base" ] && since=$(git merge-base HEAD "$base" 2>/dev/null); then
    mapfile -t changed < <({ git diff --name-only "$since" -- src; git ls-files --others --exclude-standard -- src; } |
      sort -u)
    wanted=()
    for path in "${changed[@]}"; do
      case $path in
        *.cpp) wanted+=("$path") ;;
        *.h) mapfile -t -O "${#wanted[@]}" wanted < <(grep -rlF --include='*.cpp' "#include \"${path#src/}\"" src || true) ;;
      esac
    done
    # Only what the build compiles (a file deleted since the base is gone from it too).
    mapfile -t files < <(comm -12 <(printf '%s\n' "${compiled[@]}") <(printf '%s\n' "${wanted[@]}" | sort -u))
    echo "tidy.sh: ${#files[@]} files changed since ${base:0:12} or including a changed header"
  else
    echo "tidy.sh: the base in scripts/tidy-base is not in this clone: every file of src/" >&2
    files=("${compiled[@]}")
  fi
elif [ $# -eq 0 ]; then
  files=("${compiled[@]}")
else
  files=("$@")
fi
[ ${#files[@]} -gt 0 ] || exit 0

# clang-tidy's own count of what it saw in system headers says nothing; findings and errors stay.
set +e
printf '%s\0' "${files[@]}" |
  xargs -0 -P "${JOBS:-2}" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>&1 |
  grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$'
status=${PIPESTATUS[1]}
set -e
if [ "$status" -ne 0 ]; then
  echo "tidy.sh: clang-tidy findings above (fix them, or turn the check off in .clang-tidy saying why)" >&2
  exit 1
fi
