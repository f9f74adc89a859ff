#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them in turn.
#   fuzz/run.sh [SECONDS [TARGET...]]   (default 600 seconds each, every target; ./test runs a short round)
# Each target starts from a copy of its seed corpus (fuzz/corpus/<target>) in build-fuzz/corpus/<target>,
# where what it finds accumulates between runs. A crash leaves its input in build-fuzz/artifacts/<target>/
# and fails the script once every target has run; the full output is in build-fuzz/logs/<target>.log.
# FUZZ_BUILD_DIR picks another build folder, JOBS the build's parallelism; ORBEKO_WERROR=ON (as ./test sets
# it) makes compiler warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^orbeko_fuzz_target(\([a-z_]*\) .*/\1/p' fuzz/targets.cmake)
fi

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBEKO_WERROR="${ORBEKO_WERROR:-OFF}" >/dev/null
cmake --build "$build" ${JOBS:+-j "$JOBS"} --target "${targets[@]}"

# The longest input worth trying per target: a little over the largest file it reads whole.
max_len() {
  case $1 in
    profile_config_fuzzer) echo 26000 ;;   # a profile: 25308 bytes
    profile_export_fuzzer) echo 34000 ;;   # profile and store: 33328 bytes
    profile_store_fuzzer) echo 8200 ;;     # five slots: 8020 bytes
    macro_import_fuzzer) echo 4200 ;;      # one record: 4104 bytes
    macro_library_fuzzer) echo 16500 ;;    # four records
    statistics_fuzzer) echo 64 ;;          # 24 bytes
    xml_document_fuzzer) echo 16384 ;;
    *) echo 8192 ;;
  esac
}

mkdir -p "$build/logs"
failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/corpus/"$target"/* "$corpus/" 2>/dev/null || true
  extra=()
  if [ "$target" = xml_document_fuzzer ]; then
    cp -n tests/fixtures/xml/* data/Language/*.xml "$corpus/" 2>/dev/null || true
    extra=(-dict=fuzz/xml.dict)
  fi
  log="$build/logs/$target.log"
  if "$build/$target" "$corpus" "${extra[@]}" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" 2>"$log"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
    echo "$target: ${runs:-?} runs, ${cov:-no coverage line}"
  else
    tail -n 60 "$log" >&2
    echo "$target: FAILED, input kept in $artifacts/" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
