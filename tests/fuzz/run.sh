#!/usr/bin/env bash
# Builds every fuzz program with clang (the project in tests/fuzz) and runs
# each for a bounded time, seeded from the real files of the tree, the
# committed seeds and every input that once failed. Prints the executions and
# time of each target and a summary; exits 1 when any target failed (its
# input is kept under WORK/<target>/crashes).
#
#   tests/fuzz/run.sh [SECONDS] [TARGET...]        configure + build, then run
#   tests/fuzz/run.sh --no-build BUILD_DIR [options] [TARGET...]
# options: --seconds N (default 60), --work DIR (corpora, logs, crashes;
# default BUILD_DIR/runs), --assets DIR (a built asset folder for the packed
# files, skeletons and particle files; default: the release or debug build's),
# --fork N (each target runs N worker processes in libFuzzer's fork mode),
# --parallel M (M targets at a time; default one after the other),
# --replay (no fuzzing: each program runs once over every file of its seed
# corpus, built fresh, and the inputs that once failed; what the test suite
# runs, so a busy machine gets the same inputs as a quiet one).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/fuzz

build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=60
work=
assets=
do_build=1
fork=
parallel=1
replay=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) do_build=0; build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --assets) assets=$2; shift 2 ;;
    --fork) fork=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --replay) replay=1; shift ;;
    [0-9]*) seconds=$1; shift ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
work=${work:-$build/runs}
if [ -z "$assets" ]; then
  for a in "$root/build/release/assets" "$root/build/debug/assets"; do
    [ -d "$a/datar" ] && { assets=$a; break; }
  done
fi

all_targets=(skeleton_json atlas particle_plist level_record level_page page_link update_config page_check script
  text_pack image_pack sound_pack remote_settings level_file server_config server_request)
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

if [ $do_build -eq 1 ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-6}" --target "${targets[@]/#/fuzz_}"
fi

fixtures=$root/tests/engine_anim/fixtures
pages=("$root"/assets/particle/page_*.txt "$root"/server/pages/page_*.txt)

# Copies the seed files of a target into its corpus folder.
seed() {
  local target=$1 corpus=$2
  shopt -s nullglob
  local files=("$here/seeds/$target"/* "$here/crashes/$target"/*)
  case "$target" in
    skeleton_json) files+=("$fixtures"/*.json ${assets:+"$assets"/spine/*.json}) ;;
    atlas) files+=("$fixtures"/*.atlas ${assets:+"$assets"/spine/*.atlas}) ;;
    particle_plist) files+=("$fixtures"/*.plist ${assets:+"$assets"/particle/*.plist}) ;;
    level_page | page_check) files+=("${pages[@]}") ;;
    text_pack) files+=(${assets:+"$assets"/datar/dats126723.dat "$assets"/datar/datsvn126723.dat}) ;;
    image_pack) files+=(${assets:+"$assets"/datar/dat1534689.dat}) ;;
    sound_pack) files+=(${assets:+"$assets"/datar/dat246s1.dat}) ;;
  esac
  for f in "${files[@]}"; do [ -f "$f" ] && cp -n "$f" "$corpus/" 2>/dev/null || true; done
  if [ "$target" = level_record ]; then
    # One record a file, from the pages.
    local n=0
    for p in "${pages[@]}"; do
      local i=0
      while IFS= read -r record; do
        i=$((i + 1))
        printf '%s' "$record" >"$corpus/record_$(basename "$p" .txt)_$i"
      done < <(grep -o '"data":"[^"]*"' "$p" | sed 's/^"data":"//; s/"$//')
      n=$((n + 1))
      [ $n -ge 8 ] && break
    done
  fi
  if [ "$target" = level_file ]; then
    # Every entry of a page is a level file as the editor writes it.
    local i=0
    while IFS= read -r entry; do
      i=$((i + 1))
      printf '%s' "$entry" >"$corpus/entry_$i"
    done < <(grep -o '{"id":[0-9]*,"data":"[^"]*"}' "${pages[0]}")
  fi
  shopt -u nullglob
}

dict_for() {
  case "$1" in
    skeleton_json) echo skeleton_json.dict ;;
    atlas) echo atlas.dict ;;
    particle_plist) echo particle_plist.dict ;;
    level_record) echo level_record.dict ;;
    level_page | page_link | update_config | page_check | remote_settings | level_file | server_config) echo json.dict ;;
    script) echo script.dict ;;
  esac
}

# Every undefined-behaviour report is fatal except the suppressed library one.
export UBSAN_OPTIONS="suppressions=$here/ubsan.supp:halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"

# Runs one target's program once over every file of its corpus; the exit
# status says whether any failed.
replay_target() {
  local target=$1 program=$build/fuzz_$1 dir=$work/$1
  if [ ! -x "$program" ]; then
    echo "$target: $program is not built" >&2
    return 1
  fi
  shopt -s nullglob
  local inputs=("$dir/corpus"/*)
  shopt -u nullglob
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "$target: no inputs to replay (is the asset folder built?)" >&2
    return 1
  fi
  echo "== $target: replaying ${#inputs[@]} inputs"
  local rc=0
  # Given files, libFuzzer runs each once and stops; the time limit is per
  # input and only catches a hang.
  "$program" -timeout=60 -rss_limit_mb=2048 -artifact_prefix="$dir/crashes/" "${inputs[@]}" >"$dir/replay.txt" 2>&1 \
    || rc=$?
  if [ $rc -ne 0 ]; then
    echo "$target: FAILED (exit $rc), see $dir/replay.txt" >&2
    grep -E "Running:|ERROR|SUMMARY|fuzz check failed|runtime error" "$dir/replay.txt" | tail -6 >&2 || true
  else
    echo "$target: $(grep -c '^Executed ' "$dir/replay.txt") inputs ran clean"
  fi
  return $rc
}

# Runs one target and writes its summary row to WORK/<target>/row.txt; the
# exit status says whether it failed.
run_target() {
  local target=$1 program=$build/fuzz_$1 dir=$work/$1
  if [ ! -x "$program" ]; then
    echo "$target: $program is not built" >&2
    printf '%-15s not built\n' "$target" >"$dir/row.txt"
    return 1
  fi
  local dict
  dict=$(dict_for "$target")
  echo "== $target: ${seconds}s, $(ls "$dir/corpus" | wc -l) inputs in the corpus${fork:+, $fork workers}"
  local start rc=0
  start=$(date +%s%N)
  "$program" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    ${fork:+-fork="$fork"} ${dict:+-dict="$here/$dict"} -artifact_prefix="$dir/crashes/" "$dir/corpus" \
    >"$dir/log.txt" 2>&1 || rc=$?
  local took_ms=$((($(date +%s%N) - start) / 1000000))
  local took=$((took_ms / 1000)).$(printf %03d $((took_ms % 1000)))
  local execs rate
  if [ -n "$fork" ]; then
    # Fork mode prints no final statistics: its last progress line holds the
    # executions of every worker together.
    local last
    last=$(grep -E '^#[0-9]+: cov:' "$dir/log.txt" | tail -1 || true)
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    rate=$((${execs:-0} * 1000 / (took_ms > 0 ? took_ms : 1)))
  else
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || echo 0)
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || echo 0)
  fi
  local found
  found=$(find "$dir/crashes" -type f | wc -l)
  if [ $rc -ne 0 ]; then
    echo "$target: FAILED (exit $rc), see $dir/log.txt and $dir/crashes" >&2
    grep -E "ERROR|SUMMARY|fuzz check failed|runtime error" "$dir/log.txt" | head -5 >&2 || true
  fi
  printf '%-15s %8ss %12s execs %8s/s  corpus %5s  crashes %s%s\n' "$target" "$took" "${execs:-0}" \
    "${rate:-0}" "$(ls "$dir/corpus" | wc -l)" "$found" "$([ $rc -ne 0 ] && echo "  FAILED (exit $rc)")" \
    | tee "$dir/row.txt"
  return $rc
}

for target in "${targets[@]}"; do
  # A replay's corpus is only the seeds: nothing a random run added.
  [ $replay -eq 1 ] && rm -rf "$work/$target"
  mkdir -p "$work/$target/corpus" "$work/$target/crashes"
  rm -f "$work/$target/row.txt"
  seed "$target" "$work/$target/corpus"
done
status=0
if [ $replay -eq 1 ]; then
  for target in "${targets[@]}"; do replay_target "$target" || status=1; done
  exit $status
fi
running=0
for target in "${targets[@]}"; do
  if [ "$parallel" -le 1 ]; then
    run_target "$target" || status=1
    continue
  fi
  run_target "$target" &
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
echo "== summary (${seconds}s a target${fork:+, $fork workers each})"
for target in "${targets[@]}"; do cat "$work/$target/row.txt"; done | tee "$work/summary.txt"
exit $status
