#!/usr/bin/env bash
# Runs every registered benchmark program of a build tree, each writing its
# Google Benchmark JSON next to the others, and prints the table of budgets.
#   bench/run_all.sh BUILD_DIR [OUT_DIR]
set -u
build=${1:?usage: bench/run_all.sh BUILD_DIR [OUT_DIR]}
out=${2:-$build/bench/results}
list="$build/bench/benches.txt"
report="$build/bench/report/bench_report"
[ -f "$list" ] || { echo "no $list: build the tree first" >&2; exit 2; }
mkdir -p "$out"
rm -f "$out"/*.json
failed=0
while read -r b; do
  [ -n "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  if ! "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json; then
    echo "!! $name exited with an error" >&2
    failed=1
  fi
done < "$list"
echo
"$report" "$out" || failed=1
exit $failed
