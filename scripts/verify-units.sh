#!/usr/bin/env bash
# Checks the systemd user unit and the udev rule as they are installed: the unit through
# `systemd-analyze --user verify` (its keys, its dependencies, that its programs exist and are executable
# and that its Documentation= manual page opens; any warning fails), the rule through `udevadm verify`
# where this systemd has it (253 and later), and that the units the rule asks for are installed.
# Usage: scripts/verify-units.sh [BUILD_DIR]   stages the build's installation (prefix /usr) and checks it
#        scripts/verify-units.sh --root DIR    checks an installed tree, e.g. an unpacked Debian package
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = --root ]; then
  root=$(realpath "$2")
else
  root="$work/root"
  DESTDIR="$root" cmake --install "$(realpath "${1:-build}")" --prefix /usr >/dev/null
fi

units=("$root"/usr/lib/systemd/user/*.service)
rules=("$root"/usr/lib/udev/rules.d/*.rules)
[ -e "${units[0]}" ] || { echo "no user unit under $root/usr/lib/systemd/user" >&2; exit 1; }
[ -e "${rules[0]}" ] || { echo "no udev rule under $root/usr/lib/udev/rules.d" >&2; exit 1; }

# The unit names the programs by their installed paths: the copy checked here names them inside the tree,
# so systemd-analyze finds the very files that were installed. The manual page comes from the tree too.
# A user manager of our own is asked (as root, as CI runs, there is none): it needs a runtime folder.
mkdir -p "$work/units" "$work/runtime"
chmod 700 "$work/runtime"
for unit in "${units[@]}"; do
  copy="$work/units/$(basename "$unit")"
  status=
  sed -E "s#^(Exec[A-Za-z]*=[-@:+!]*)/#\1$root/#" "$unit" >"$copy"
  out=$(XDG_RUNTIME_DIR="$work/runtime" MANPATH="$root/usr/share/man" \
    systemd-analyze --user verify "$copy" 2>&1) || status=$?
  if [ -n "$status" ] || [ -n "$out" ]; then
    echo "$(basename "$unit"): systemd-analyze verify failed${status:+ (exit $status)}:" >&2
    echo "$out" >&2
    exit 1
  fi
  echo "$(basename "$unit"): verified"
done

# Every user unit a rule asks for on plug (a list split at spaces, as systemd reads it) is installed.
for wanted in $(sed -nE 's/.*ENV\{SYSTEMD_USER_WANTS\}\+?="([^"]*)".*/\1/p' "${rules[@]}"); do
  if [ ! -f "$root/usr/lib/systemd/user/$wanted" ]; then
    echo "a udev rule asks for $wanted, which is not installed" >&2
    exit 1
  fi
done

if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "${rules[@]}"
else
  echo "udevadm verify: not in systemd $(udevadm --version); the udev rules were not checked"
fi
