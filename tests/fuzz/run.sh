#!/usr/bin/env bash
# Builds the three reader fuzz targets with clang and runs each for a bounded
# time, seeded from the test fixtures. Crashes are left in the build tree.
#
#   tests/fuzz/run.sh [SECONDS]                   configure + build build-fuzz, then run
#   tests/fuzz/run.sh --no-build BUILD_DIR [SECONDS]   run targets already built there
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" = "--no-build" ]; then
  build=$2
  seconds=${3:-60}
else
  build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
  seconds=${1:-60}
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPEBBLEWAY_FUZZ=ON -DPEBBLEWAY_BENCH=OFF >/dev/null
  cmake --build "$build" --target fuzz_skeleton_json fuzz_atlas fuzz_particle_plist -j6
fi

fixtures=$root/tests/engine_anim/fixtures
declare -A seeds=(
  [fuzz_skeleton_json]="$fixtures/*.json"
  [fuzz_atlas]="$fixtures/*.atlas"
  [fuzz_particle_plist]="$fixtures/*.plist"
)
declare -A dicts=(
  [fuzz_skeleton_json]=skeleton_json.dict
  [fuzz_atlas]=atlas.dict
  [fuzz_particle_plist]=particle_plist.dict
)

# Every undefined-behaviour report is fatal except the suppressed library one.
export UBSAN_OPTIONS="suppressions=$root/tests/fuzz/ubsan.supp:halt_on_error=1:print_stacktrace=1"
status=0
for target in fuzz_skeleton_json fuzz_atlas fuzz_particle_plist; do
  corpus=$build/fuzz/$target/corpus
  crashes=$build/fuzz/$target/crashes
  mkdir -p "$corpus" "$crashes"
  # shellcheck disable=SC2086
  cp -n ${seeds[$target]} "$corpus"/ 2>/dev/null || true
  echo "== $target: ${seconds}s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -dict="$root/tests/fuzz/${dicts[$target]}" \
      -artifact_prefix="$crashes/" "$corpus" 2>"$build/fuzz/$target/log.txt"; then
    echo "$target: FAILED, see $build/fuzz/$target/log.txt and $crashes" >&2
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz/$target/log.txt" || true
done
exit $status
