#!/usr/bin/env bash
# The folders of src/ are layers: each may include only the folders listed for it here (and itself).
# Prints every include against the list and fails on any; docs/architecture.md draws the same picture.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [platform]=""
  [menuex]="platform"
  [config]="platform"
  [device]="platform config"
  [session]="platform config device"
  [controls]="platform menuex config device session"
  [buttons]="platform config device session controls"
  [lighting]="platform config device session controls"
  [macro]="platform config device session controls"
  [stats]="platform config device session controls"
  [support]="platform config device session controls"
  [app]="platform menuex config device session controls buttons lighting macro stats support"
  [cli]="platform config device session"
)

status=0
for dir in src/*/; do
  folder=$(basename "$dir")
  if [[ ! -v allowed[$folder] ]]; then
    echo "check-layers: src/$folder is no known layer: add it to scripts/check-layers.sh" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    to=${target%%/*}
    [[ $to == "$folder" ]] && continue
    if [[ " ${allowed[$folder]} " != *" $to "* ]]; then
      echo "$file:$line: $folder may not include $target" >&2
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z]+/[^"]+"' "$dir" | sed -E 's/#include "([^"]+)"/\1/')
done
if [[ $status -ne 0 ]]; then
  echo "check-layers: upward or sideways includes (see docs/architecture.md)" >&2
fi
exit $status
