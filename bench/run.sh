#!/usr/bin/env bash
# Every benchmark in one run, each beside its floor, so the figures can be read as ratios even on a
# busy machine:
#   bench/run.sh [--quick]     (--quick: fewer rounds and a shorter idle stretch)
# Installs what is missing with the peer mouse tools (scripts/deps.sh --bench), builds the benchmarks in
# build/ (BUILD_DIR picks another folder) and runs the ones that need an X server under their own Xvfb.
# Goals: first window <= 1.5 x a bare Qt window of the same size and below every peer measured beside it
# (piper, solaar, input-remapper, each with no mouse and no service), resident memory <= bare + 20 MB,
# idle wake-ups only from the program's own timers, SIGTERM to exit <= 0.6 s, orbeko-ctl --emulate version within 5 ms of its 50 ms
# pause (printed beside /bin/true, with what it adds to both), a focus change to the first HID byte <= 350 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --bench
build=${BUILD_DIR:-build}
rounds=10 idle=10 cli_rounds=30
if [ "${1:-}" = "--quick" ]; then
  rounds=3 idle=5 cli_rounds=10
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target startup_bench hook_latency_bench apply_bench cli_bench focus_bench >/dev/null

xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); compare ratios, not times"
echo
echo "== first window, memory and idle cost: orbeko-driver --emulate beside a bare Qt window and the peers"
xvfb "$build/bench/startup_bench" --rounds "$rounds" --idle "$idle"
echo
echo "== input hooks: from an X event to the posted message"
xvfb "$build/bench/hook_latency_bench"
echo
echo "== profiles per program: a focus change to the first byte to the mouse (X11, openbox)"
xvfb "$build/bench/focus_bench" --rounds "$rounds"
echo
echo "== apply: wall time beside the pauses the mouse needs (emulated mouse, real pauses)"
"$build/bench/apply_bench"
echo
echo "== orbeko-ctl: start to exit beside /bin/true"
"$build/bench/cli_bench" --rounds "$cli_rounds"
