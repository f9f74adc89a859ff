#!/usr/bin/env bash
# The one list of Debian packages the build, the tests and the programs need.
# Installs whatever is missing; does nothing when everything is there.
#   scripts/deps.sh [--bench]   (--bench: also the peer mouse tools startup_bench times beside the program)
set -euo pipefail

bench=0
case "${1:-}" in
  "") ;;
  --bench) bench=1 ;;
  *)
    echo "usage: $0 [--bench]" >&2
    exit 2
    ;;
esac

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config clang-format clang-tidy
  # Qt 6 widgets and the platform libraries
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6test6 libgl-dev libfontconfig-dev
  libudev-dev libxkbcommon-dev libxkbcommon-x11-dev xkb-data libxcb1-dev libxcb-xinput-dev libxcb-xkb-dev libx11-dev libxi-dev libxtst-dev
  libcurl4-openssl-dev libssl-dev libcanberra-dev
  # the focused program on wlroots compositors: libwayland-client, and wayland-scanner for the protocol code
  libwayland-dev libwayland-bin
  # orbeko-ctl's client of the running program on the session bus (sd-bus)
  libsystemd-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils
  # the mouse as a kernel shows it (sysfs, hidraw nodes, uevents) for the tests of the real backends
  umockdev libumockdev-dev gir1.2-umockdev-1.0
  # udevadm, which umockdev-record asks for a device's properties (the record test records the testbed)
  udev
  # windows on Wayland, seen by a headless compositor
  sway qt6-wayland
  # a window manager that keeps _NET_ACTIVE_WINDOW, for the tests of the focused program on X11
  openbox
  # the syntax of the KWin script and the GNOME Shell extension (node --check)
  nodejs
  # a private session bus for the notification-icon test
  dbus-daemon
  # fuzzing: clang with libFuzzer (fuzz/run.sh)
  clang libclang-rt-dev
  # the installation and the Debian package (scripts/check-install.sh)
  dpkg-dev lintian desktop-file-utils appstream man-db zsh
  # systemd-analyze, which checks the user unit (scripts/verify-units.sh)
  systemd
  # fonts for the skins and the windows (Latin and CJK)
  fonts-dejavu-core fonts-noto-cjk
  # opening files and web pages
  xdg-utils
)

# Other Linux mouse tools, each started by bench/startup_bench for its window with no mouse there; only
# the benchmarks want them, so the plain run (./test, CI) leaves them out.
if [ "$bench" -eq 1 ]; then
  PACKAGES+=(piper solaar input-remapper)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
