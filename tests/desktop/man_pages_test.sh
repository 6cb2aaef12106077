#!/usr/bin/env bash
# Each manual page renders without a warning and describes every option the
# program's own --help names, so the two do not drift apart.
# usage: man_pages_test.sh PAGE PROGRAM [PAGE PROGRAM]...
set -euo pipefail
status=0
while [ $# -ge 2 ]; do
  page=$1 program=$2
  shift 2
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man_pages_test: $page: $warnings" >&2
    status=1
  fi
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  [ -n "$options" ] || { echo "man_pages_test: $program --help names no option" >&2; status=1; }
  for option in $options; do
    if ! grep -qF -- "$option" <<<"$text"; then
      echo "man_pages_test: $page does not describe $option of $(basename "$program")" >&2
      status=1
    fi
  done
done
exit $status
