#!/usr/bin/env bash
# What a user gets from a build: the installed tree against its expected file list, the desktop entry,
# the AppStream data and the manual pages through their validators, then the Debian package through
# lintian, its file list, and the programs run from the unpacked package (orbeko-ctl on the emulated
# mouse, orbeko-driver mapping its window under a virtual X server).
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
expected=$(realpath tests/install/expected-files.txt)
work=$(mktemp -d)
driver_pid=
cleanup() {
  [ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Every file and link under a tree, as absolute paths below it.
list_tree() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\.||' | LC_ALL=C sort); }

echo "-- install tree"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
list_tree "$work/root" >"$work/installed.txt"
diff -u "$expected" "$work/installed.txt"
[ "$(readlink "$work/root/usr/bin/orbeko-ctl")" = ../lib/orbeko/orbeko-ctl ]

echo "-- validators"
desktop-file-validate "$work/root/usr/share/applications/orbeko-driver.desktop"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/com.orbeko.driver.metainfo.xml" >/dev/null
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings" >&2
    exit 1
  fi
done
bash -n "$work/root/usr/share/bash-completion/completions/orbeko-ctl"
zsh -n "$work/root/usr/share/zsh/vendor-completions/_orbeko-ctl"

echo "-- Debian package"
rm -f "$build"/orbeko_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/orbeko_*.deb)
# Errors fail; warnings are printed for whoever reads the log.
lintian --fail-on error --allow-root --suppress-tags-from-file /dev/null "$deb"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||' | LC_ALL=C sort >"$work/package.txt"
diff -u "$expected" "$work/package.txt"
depends=$(dpkg-deb -f "$deb" Depends)
# Worked out from the programs, not written by hand: Qt and libcurl are among them.
grep -q libqt6widgets6 <<<"$depends" && grep -q libcurl4 <<<"$depends"
# The window follows the focused program on wlroots compositors through libwayland-client.
grep -q libwayland-client0 <<<"$depends"
grep -q qt6-wayland <<<"$(dpkg-deb -f "$deb" Recommends)"

echo "-- the unpacked package runs"
dpkg-deb -x "$deb" "$work/pkg"
# The user unit started on plug names the package's own program, and the rule asks for that unit.
scripts/verify-units.sh --root "$work/pkg" >/dev/null
home="$work/home"
mkdir -p "$home/ORBEKO/7316"
printf '[Orbeko]\nDeviceModel=K46\n' >"$home/ORBEKO/7316/DeviceModel.ini"
XDG_DATA_HOME="$home" "$work/pkg/usr/bin/orbeko-ctl" --emulate --trace-hid version >"$work/version.txt" 2>"$work/trace.txt"
grep -qx 'V 0.1.5' "$work/version.txt"
grep -q . "$work/trace.txt"
XDG_DATA_HOME="$home" "$work/pkg/usr/bin/orbeko-ctl" paths | grep -qx "program folder: $work/pkg/usr/lib/orbeko"

# The window needs its skins and language files from the unpacked program folder. A fresh data folder
# that only names the model: the program puts the rest in place without a message box.
XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$work/config" ORBEKO_INPUT_HOOKS=none \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" --emulate 2>/dev/null & pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Orbeko K-Gaming Mouse Driver$" | head -1)
    geometry=$([ -n "$window" ] && xdotool getwindowgeometry "$window" | grep Geometry)
    boxes=$(xdotool search --onlyvisible --name "^OrbekoInfoDlg$" | wc -l)
    kill "$pid" 2>/dev/null; sleep 1; kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    echo "main window:${geometry#*Geometry:}, message boxes: $boxes"
    [ "$geometry" = "  Geometry: 959x639" ] && [ "$boxes" = 0 ]' _ "$work/pkg/usr/bin/orbeko-driver"
echo "install and package checks passed"
