#!/usr/bin/env bash
# Runs scripts/check-layers on the tree (must pass) and on copies with
# planted lines (an upward include must fail, naming its file, however it is
# spelled and wherever it stands; an include that stays in its own layer or
# goes down passes; an include listed as an exception passes; a listed
# exception that matches nothing fails). Then compiles a call of an upper
# layer's inline function with the include folders the build gives a lower
# layer's library (must not compile) and the upper one's (must).
#
#   layer_check_test.sh SOURCE_DIR [CXX INCLUDE_FOLDER_LISTS]
set -uo pipefail
src=$1
cxx=${2:-}
lists=${3:-}
check=$src/scripts/check-layers
status=0

if ! out=$(bash "$check" "$src" 2>&1); then
  echo "FAIL: the tree itself: $out"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exceptions=scripts/layer-exceptions.txt
q='"'

# case name | expected: "fails naming FILE" or "passes" | file:line planted, ...
cases=(
  "net includes play|fails naming game/net/page_check.cpp|game/net/page_check.cpp:#include \"play/play_screen.h\""
  "net includes play in <>|fails naming game/net/page_check.cpp|game/net/page_check.cpp:#include <play/key_control.h>"
  "net includes play by ../|fails naming game/net/page_check.cpp|game/net/page_check.cpp:#include \"../play/key_control.h\""
  "net climbs to play by ./ and ../|fails naming game/net/page_check.cpp|game/net/page_check.cpp:  #  include \"./../net/../play/key_control.h\""
  "a .hpp in net includes play|fails naming game/net/planted.hpp|game/net/planted.hpp:#include \"play/key_control.h\""
  "app includes the game's start|fails naming game/app/app_delegate.cpp|game/app/app_delegate.cpp:#include \"start/game_start.h\""
  "rules core includes the engine|fails naming game/core/board.cpp|game/core/board.cpp:#include \"eng/base/log.h\""
  "solver includes the engine|fails naming game/solver/solver.cpp|game/solver/solver.cpp:#include \"eng/base/log.h\""
  "solver includes res|fails naming game/solver/moves.cpp|game/solver/moves.cpp:#include \"res/util.h\""
  "engine includes the game|fails naming engine/eng/base/log.cpp|engine/eng/base/log.cpp:#include \"res/util.h\""
  "scene includes ui|fails naming engine/eng/scene/node.cpp|engine/eng/scene/node.cpp:#include \"eng/ui/menu.h\""
  "scene includes ui by ../|fails naming engine/eng/scene/node.cpp|engine/eng/scene/node.cpp:#include \"../ui/menu.h\""
  "render includes the director|fails naming engine/eng/render/sprite.cpp|engine/eng/render/sprite.cpp:#include \"eng/app/director.h\""
  "game includes a tool|fails naming game/play/play_hint.cpp|game/play/play_hint.cpp:#include \"generator.h\""
  "a game folder that is no library's|fails naming game/extra/extra.cpp|game/extra/extra.cpp:#include \"res/util.h\""
  "host includes play|fails naming host/desktop_host.cpp|host/desktop_host.cpp:#include \"play/play_screen.h\""
  "host includes the game's start in <>|fails naming host/url_opener.h|host/url_opener.h:#include <start/game_start.h>"
  "level tools include res|fails naming tools/levels/generator.cpp|tools/levels/generator.cpp:#include \"res/util.h\""
  "the packer includes the engine|fails naming tools/pack/packer.cpp|tools/pack/packer.cpp:#include \"eng/base/log.h\""
  "server includes net|fails naming server/content_server.cpp|server/content_server.cpp:#include \"net/settings.h\""
  "the executable includes a tool|fails naming apps/pebbleway/main.cpp|apps/pebbleway/main.cpp:#include \"pack/packer.h\""
  "core's tests include play|fails naming tests/core/board_moves_test.cpp|tests/core/board_moves_test.cpp:#include \"play/key_control.h\""
  "core's tests include the play tests' fixture|fails naming tests/core/board_moves_test.cpp|tests/core/board_moves_test.cpp:#include \"../play/play_fixture.h\""
  "a bench includes the editor|fails naming bench/net/load_bench.cpp|bench/net/load_bench.cpp:#include \"editor/level_file.h\""
  "play includes its own and lower folders by ../|passes|game/play/play_hint.cpp:#include \"../play/key_control.h\"|game/play/play_hint.cpp:#include \"../core/board.h\"|game/play/play_hint.cpp:#include <eng/base/log.h>"
  "system headers in <> and a bare <menu.h>|passes|game/core/board.cpp:#include <vector>|game/core/board.cpp:#include <menu.h>"
  "a listed upward include|passes|game/net/page_check.cpp:#include \"play/play_screen.h\"|$exceptions:game/net/page_check.cpp -> play/play_screen.h"
  "a listed include that is not there|fails naming $exceptions|$exceptions:game/net/page_check.cpp -> play/play_screen.h"
)
folders=()
for f in common engine game host apps tools server web tests bench; do
  [ -d "$src/$f" ] && folders+=("$src/$f")
done
for c in "${cases[@]}"; do
  IFS='|' read -ra field <<<"$c"
  name=${field[0]}
  expect=${field[1]}
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/scripts"
  cp -r "${folders[@]}" "$tree/"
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

# An inline function is compiled into its caller: linking each library on
# its own (the *_links_down programs) never sees such a call. The include
# folders are what stop it: with net's, play's header is not there.
if [ -n "$cxx" ]; then
  probe=$work/net_calls_play.cpp
  cat >"$probe" <<EOF
#include ${q}core/play_state.h${q}
#include ${q}play/key_control.h${q}
int plantedCall() {
  play::KeyControl keys;
  return keys.selected();
}
EOF
  compile() {  # compile LIBRARY: compiles the probe with its include folders
    local flags=() dir
    # The layers' folders as the build gives them; the libraries' own
    # (SDL's, the compiler's /usr/include) as system folders, as there.
    while IFS= read -r dir; do
      case "$dir" in
        '' | /usr/include) ;;
        */layer-include/*) flags+=("-I$dir") ;;
        *) flags+=("-isystem" "$dir") ;;
      esac
    done <"$lists/$1.txt"
    "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$probe" 2>&1
  }
  if out=$(compile game_play); then
    echo "ok: an inline call of play compiles in play"
  else
    echo "FAIL: an inline call of play does not compile with play's include folders: $out"
    status=1
  fi
  if out=$(compile game_net); then
    echo "FAIL: an inline call of play compiles with net's include folders"
    status=1
  elif ! grep -q 'play/key_control.h' <<<"$out"; then
    echo "FAIL: an inline call of play fails in net for another reason: $out"
    status=1
  else
    echo "ok: an inline call of play does not compile in net"
  fi
fi
exit $status
