#!/usr/bin/env bash
# Runs clang-tidy with the project's profile over the given files (default: all of src/).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || cmake -S . -B build -G Ninja >/dev/null
if [ $# -eq 0 ]; then mapfile -t files < <(git ls-files 'src/*.cpp'); else files=("$@"); fi
clang-tidy -p build --quiet "${files[@]}"
