#!/usr/bin/env bash
# Runs scripts/check-layers on the tree (must pass) and on copies with one
# planted fault each (must fail, naming the file).
set -uo pipefail
src=$1
check=$src/scripts/check-layers
status=0

if ! out=$(bash "$check" "$src" 2>&1); then
  echo "FAIL: the tree itself: $out"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case name | file to plant in | line to add (empty: drop the first exception)
cases=(
  "net includes play|game/net/page_check.cpp|#include \"play/play_screen.h\""
  "rules core includes the engine|game/core/board.cpp|#include \"eng/base/log.h\""
  "solver includes the engine|game/solver/solver.cpp|#include \"eng/base/log.h\""
  "solver includes res|game/solver/moves.cpp|#include \"res/util.h\""
  "engine includes the game|engine/eng/base/log.cpp|#include \"res/util.h\""
  "scene includes ui|engine/eng/scene/node.cpp|#include \"eng/ui/menu.h\""
  "game includes a tool|game/play/play_hint.cpp|#include \"generator.h\""
  "stale exception|scripts/layer-exceptions.txt|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file line <<<"$c"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/scripts"
  cp -r "$src/engine" "$src/game" "$tree/"
  cp "$src/scripts/layer-exceptions.txt" "$tree/scripts/"
  if [ -n "$line" ]; then
    sed -i "1i $line" "$tree/$file"
    expect=$file
  else
    # An exception whose include is gone: take the include out of its file.
    entry=$(grep -v '^#' "$tree/scripts/layer-exceptions.txt" | head -1)
    expect=${entry%% -> *}
    inc=${entry#* -> }
    sed -i "\\|#include \"$inc\"|d" "$tree/$expect"
  fi
  if out=$(bash "$check" "$tree" 2>&1); then
    echo "FAIL: $name: the check passed"
    status=1
  elif ! grep -q "$expect" <<<"$out"; then
    echo "FAIL: $name: the check failed without naming $expect: $out"
    status=1
  else
    echo "ok: $name"
  fi
done
exit $status
