#!/usr/bin/env bash
# Runs scripts/check-layers on the tree (must pass) and on copies with
# planted lines (an upward include must fail, naming its file; an include
# listed as an exception passes; a listed exception that matches nothing
# fails).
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
exceptions=scripts/layer-exceptions.txt

# case name | expected: "fails naming FILE" or "passes" | file:line planted, ...
cases=(
  "net includes play|fails naming game/net/page_check.cpp|game/net/page_check.cpp:#include \"play/play_screen.h\""
  "app includes the game's start|fails naming game/app/app_delegate.cpp|game/app/app_delegate.cpp:#include \"start/game_start.h\""
  "rules core includes the engine|fails naming game/core/board.cpp|game/core/board.cpp:#include \"eng/base/log.h\""
  "solver includes the engine|fails naming game/solver/solver.cpp|game/solver/solver.cpp:#include \"eng/base/log.h\""
  "solver includes res|fails naming game/solver/moves.cpp|game/solver/moves.cpp:#include \"res/util.h\""
  "engine includes the game|fails naming engine/eng/base/log.cpp|engine/eng/base/log.cpp:#include \"res/util.h\""
  "scene includes ui|fails naming engine/eng/scene/node.cpp|engine/eng/scene/node.cpp:#include \"eng/ui/menu.h\""
  "render includes the director|fails naming engine/eng/render/sprite.cpp|engine/eng/render/sprite.cpp:#include \"eng/app/director.h\""
  "game includes a tool|fails naming game/play/play_hint.cpp|game/play/play_hint.cpp:#include \"generator.h\""
  "a game folder that is no library's|fails naming game/extra/extra.cpp|game/extra/extra.cpp:#include \"res/util.h\""
  "a listed upward include|passes|game/net/page_check.cpp:#include \"play/play_screen.h\"|$exceptions:game/net/page_check.cpp -> play/play_screen.h"
  "a listed include that is not there|fails naming $exceptions|$exceptions:game/net/page_check.cpp -> play/play_screen.h"
)
for c in "${cases[@]}"; do
  IFS='|' read -ra field <<<"$c"
  name=${field[0]}
  expect=${field[1]}
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/scripts"
  cp -r "$src/engine" "$src/game" "$tree/"
  cp "$src/$exceptions" "$tree/scripts/"
  for plant in "${field[@]:2}"; do
    file=${plant%%:*}
    mkdir -p "$(dirname "$tree/$file")"
    echo "${plant#*:}" >>"$tree/$file"
  done
  if out=$(bash "$check" "$tree" 2>&1); then
    if [ "$expect" = passes ]; then
      echo "ok: $name"
    else
      echo "FAIL: $name: the check passed"
      status=1
    fi
  elif [ "$expect" = passes ]; then
    echo "FAIL: $name: the check failed: $out"
    status=1
  elif ! grep -qF "${expect#fails naming }" <<<"$out"; then
    echo "FAIL: $name: the check failed without naming ${expect#fails naming }: $out"
    status=1
  else
    echo "ok: $name"
  fi
done
exit $status
