#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs the XML reader's fuzzer.
#   fuzz/run.sh [SECONDS]   (default 600; ./test runs a short round)
# The corpus grows in build-fuzz/corpus, seeded from the test fixtures and the shipped language files;
# a crash leaves its input in build-fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target xml_document_fuzzer

corpus="$build/corpus/xml"
mkdir -p "$corpus" "$build/artifacts"
cp -n tests/fixtures/xml/* data/Language/*.xml "$corpus/" 2>/dev/null || true

"$build/xml_document_fuzzer" "$corpus" \
  -dict=fuzz/xml.dict -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" 2>"$build/fuzz.log" || {
  tail -n 60 "$build/fuzz.log" >&2
  exit 1
}
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$build/fuzz.log" || true
