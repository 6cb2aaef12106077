#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves that prefix elsewhere and
# runs the installed copy: it must find its own packaged assets (not the
# build tree's) and the installed tools and pages must be where the layout
# says.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
root=$tmp/moved

for f in games/pebbleway games/pebbleway-levels bin/pebbleway-server; do
  [ -x "$root/$f" ] || fail "$f is not installed as a program"
done
for f in share/pebbleway/pages/page_21.txt share/pebbleway/policy/privacy.html share/pebbleway/nginx/pebbleway-site.conf; do
  [ -s "$root/$f" ] || fail "$f is not installed"
done
for f in share/applications/io.pebbleway.Pebbleway.desktop share/metainfo/io.pebbleway.Pebbleway.metainfo.xml share/icons/hicolor/16x16/apps/pebbleway.png \
         share/icons/hicolor/512x512/apps/pebbleway.png share/icons/hicolor/scalable/apps/pebbleway.svg \
         share/man/man6/pebbleway.6.gz share/man/man1/pebbleway-server.1.gz share/man/man1/pebbleway-levels.1.gz \
         share/doc/pebbleway/copyright share/doc/pebbleway/changelog.Debian.gz share/doc/pebbleway-server/copyright \
         "share/pebbleway/assets/fonts/SAF.otf" "share/pebbleway/assets/fonts/arial.ttf" \
         "share/pebbleway/assets/fonts/UTM HelveBold.ttf"; do
  [ -s "$root/$f" ] || fail "$f is not installed"
done
[ -d "$root/share/pebbleway/assets" ] || fail "share/pebbleway/assets is not installed"
# The installed description and the menu entry it names, as a software
# centre finds them under the prefix.
appstreamcli validate-tree --no-net "$root" >"$tmp/appstream.out" 2>&1 \
  || { cat "$tmp/appstream.out" >&2; fail "the installed description does not pass appstreamcli validate-tree"; }

# Run from elsewhere, so nothing is found by the working directory either.
cd "$tmp"
version=$("$root/games/pebbleway" --version) || fail "--version of the installed game failed"
[[ $version == "pebbleway "* ]] || fail "--version printed '$version'"

printf 'wait 2\ntree %s\n' "$tmp/tree.json" >"$tmp/script.txt"
"$root/games/pebbleway" --headless --writable "$tmp/data" --script "$tmp/script.txt" 2>"$tmp/game.err" \
  || { cat "$tmp/game.err" >&2; fail "the installed game's headless run failed"; }
if grep -E 'is missing|not found' "$tmp/game.err" >&2; then
  fail "the installed game did not find its packaged assets"
fi
grep -q '"kind": "Sprite"' "$tmp/tree.json" || fail "the installed game drew no picture"

# The installed level tool reads the installed pages.
"$root/games/pebbleway-levels" verify "$root/share/pebbleway/pages" >/dev/null \
  || fail "the installed level tool does not pass the installed pages"
echo "install_test: relocated install at $root runs"
