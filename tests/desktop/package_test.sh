#!/usr/bin/env bash
# Makes the Debian packages (pebbleway, pebbleway-server) from the build tree
# as it stands, twice, and holds the two packings to the same bytes; runs
# lintian on them (no error, no warning). Installs the game's package alone
# with apt into a throwaway copy of this machine (an overlay over / in a
# private mount namespace: nothing of the machine itself changes): it makes
# no user and enables no service, starts from its menu entry's command and
# runs a headless script. Then the server's package: the installed content
# server, its service (its user, unit and sandbox, its command run as that
# user). Then purges both and checks that nothing of them is left. Without the rights for a mount namespace it unpacks
# the package instead, lets apt simulate the install for the dependencies
# and runs the unpacked programs; the maintainer scripts do not run then,
# nor is the service tried, and the test says so.
# usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
fail() { echo "package_test: $*" >&2; exit 1; }

# --- what runs the same on an installed and an unpacked copy ---------------

# in_root PROGRAM ARGS...: a program of the installed copy, named by its
# installed path, with the copy's own files around it; a stuck one is ended
# after two minutes and fails the test. The copy is root_files on this
# machine; root_run (chroot, or nothing) and root_dir (a prefix of the
# program's path) start a program in it.
in_root() { timeout 120 "${root_run[@]}" "$root_dir$1" "${@:2}"; }
root_path() { echo "$root_files$1"; }
installed_checks() {
  local version=$1 io=$2

  local shown
  shown=$(in_root /usr/games/pebbleway --version) || fail "--version of the installed game failed"
  [ "$shown" = "pebbleway $version" ] || fail "the installed game says '$shown', the package is $version"

  printf 'wait 3\ntree %s\n' "$io/tree.json" >"$io/script.txt"
  in_root /usr/games/pebbleway --headless --writable "$io/data" --script "$io/script.txt" 2>"$io/game.err" \
    || { cat "$io/game.err" >&2; fail "the installed game's headless run failed"; }
  if grep -E 'is missing|not found|cannot start|no font' "$io/game.err" >&2; then
    fail "the installed game lacks a file or library of its own"
  fi
  grep -q '"kind": "Sprite"' "$io/tree.json" || fail "the installed game drew no picture"
  grep -q '"kind": "Label"' "$io/tree.json" || fail "the installed game wrote no text"
}

server_checks() {
  # The installed server on a free loopback port: with no --pages it serves
  # the pages installed with it.
  start_server "${root_run[@]}" "$root_dir/usr/bin/pebbleway-server" --port 0
  fetch_page 21
  stop_server
  cmp -s "$io/page_21.txt" "$(root_path /usr/share/pebbleway/pages/page_21.txt)" \
    || fail "page 21 from the installed server is not the installed page"
}

# start_server COMMAND...: runs a server that prints its port, and waits
# until it does; the answers of fetch_page N land in $io/page_N.txt.
start_server() {
  "$@" >"$io/server.out" 2>"$io/server.err" &
  server=$! port=""
  local tries
  for tries in $(seq 200); do
    port=$(sed -n 's/.* on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$io/server.out")
    [ -n "$port" ] && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  cat "$io/server.err" >&2
  fail "the installed server did not start: $*"
}
stop_server() {
  kill "$server"
  wait "$server" || true
}
fetch_page() {
  local link page_url
  link=$(curl -sf "http://127.0.0.1:$port/MiniGame/quarryservice/getpebbleway?page=$1") \
    || { stop_server; fail "the installed server gave no link to page $1"; }
  page_url=$(sed -n 's/.*"data":"\([^"]*\)".*/\1/p' <<<"$link")
  [ -n "$page_url" ] || { stop_server; cat "$io/server.err" >&2; fail "the installed server has no page $1: $link"; }
  curl -sf "$page_url" -o "$io/page_$1.txt" || { stop_server; fail "the installed server did not send $page_url"; }
}

# The content server's service as the package leaves it: its user, its
# unit enabled, the unit as systemd reads it, and the unit's own command
# run as its user, making a page into the cache directory systemd would
# make for it.
service_checks() {
  local r=$1 unit=/usr/lib/systemd/system/pebbleway-server.service
  local account
  account=$(in_root getent passwd pebbleway-server) || fail "postinst made no pebbleway-server user"
  [[ $account == *:/nonexistent:/usr/sbin/nologin ]] || fail "the server's user may log in: $account"
  [ -L "$r/etc/systemd/system/multi-user.target.wants/pebbleway-server.service" ] \
    || fail "postinst did not enable the service"

  local said
  said=$(in_root systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify fails: $said"
  [ -z "$said" ] || fail "systemd-analyze verify warns: $said"
  # The exposure, in tenths: 100 is no sandbox at all, the unit's settings
  # keep it under 20.
  said=$(in_root systemd-analyze security --offline=yes --threshold=20 "$unit" 2>&1) \
    || fail "the service's sandbox is weaker than it was: $(tail -1 <<<"$said")"
  local path
  for path in $(sed -n 's/^ReadOnlyPaths=//p' "$r$unit"); do
    [ -d "$r$path" ] || fail "the unit's ReadOnlyPaths=$path is not installed"
  done

  local cache=/var/cache/pebbleway-server command
  command=$(sed -n 's/^ExecStart=//p' "$r$unit")
  in_root install -d -o pebbleway-server -g pebbleway-server "$cache"
  # shellcheck disable=SC2086 # the unit's command line, split as systemd does
  start_server chroot --userspec=pebbleway-server:pebbleway-server "$r" $command --port 0 --generate-wait 60
  fetch_page 61
  stop_server
  [ -s "$r$cache/page_61.txt" ] || fail "the service's command made no page into $cache"
}

# --- inside the private mount namespace ------------------------------------

# Everything the package manager, the account tools and the triggers of
# other packages write on an install and a purge, and /run, which no boot
# keeps; anything else left in the overlay is the package's.
allowed_leftover() {
  case $1 in
    var/lib/dpkg/* | var/lib/apt/* | var/log/* | var/cache/apt/* | var/cache/debconf/* | var/cache/man/*) return 0 ;;
    etc/mailcap | usr/share/applications/mimeinfo.cache | usr/share/icons/hicolor/icon-theme.cache) return 0 ;;
    etc/passwd- | etc/group- | etc/shadow- | etc/gshadow- | etc/subuid- | etc/subgid- | etc/.pwd.lock) return 0 ;;
    run/*) return 0 ;;
  esac
  return 1
}

inside() {
  local deb=$1 server_deb=$2 version=$3 io=$4 work=$5
  mkdir -p "$work"
  mount -t tmpfs tmpfs "$work" || exit 3
  mkdir "$work/upper" "$work/work" "$work/root"
  mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/work" "$work/root" || exit 3
  local r=$work/root
  mount --rbind /proc "$r/proc"
  mount --rbind /dev "$r/dev"
  mkdir -p "$r$io"
  mount --bind "$io" "$r$io"
  root_run=(chroot "$r") root_dir="" root_files=$r

  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends)
  in_root "${apt[@]}" install "$deb" >"$io/install.log" 2>&1 \
    || { cat "$io/install.log" >&2; fail "apt could not install the game's package"; }
  # A desktop that installs the game gets no daemon.
  ! in_root getent passwd pebbleway-server >/dev/null || fail "the game's package made the server's user"
  [ -z "$(ls "$r"/etc/systemd/system/*.wants/ 2>/dev/null | grep pebbleway)" ] \
    || fail "the game's package enabled a service"

  # The menu entry's command, as the desktop runs it: with a user's PATH,
  # which holds /usr/games on Debian (login.defs).
  local entry exec_line
  entry=$(in_root dpkg-query -L pebbleway | grep '^/usr/share/applications/.*\.desktop$') \
    || fail "the package holds no menu entry"
  exec_line=$(sed -n 's/^Exec=//p' "$r$entry")
  in_root env PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games sh -c "$exec_line --version" >/dev/null \
    || fail "the menu entry's command '$exec_line' does not start"
  installed_checks "$version" "$io"

  in_root "${apt[@]}" install "$server_deb" >"$io/install-server.log" 2>&1 \
    || { cat "$io/install-server.log" >&2; fail "apt could not install the server's package"; }
  server_checks
  service_checks "$r"

  in_root "${apt[@]}" purge pebbleway pebbleway-server >"$io/purge.log" 2>&1 \
    || { cat "$io/purge.log" >&2; fail "apt could not purge the packages"; }
  local package
  for package in pebbleway pebbleway-server; do
    ! in_root dpkg-query -W $package >/dev/null 2>&1 || fail "$package is still known after the purge"
  done
  # Lazily: a mount the machine's own processes touch (under /dev) may be
  # busy for a moment; the overlay's upper layer is what is read next.
  umount -R -l "$r"

  local left=0 kind path
  while read -r kind path; do
    case /$path in "$io" | "$io"/*) continue ;; esac
    case $kind in
      d) [ -d "/$path" ] && continue ;;
      f) allowed_leftover "$path" && continue
         case $path in etc/passwd | etc/group | etc/shadow | etc/gshadow | etc/subuid | etc/subgid)
           cmp -s "$work/upper/$path" "/$path" && continue ;;
         esac ;;
      c) allowed_leftover "$path" && continue ;;  # a file removed
    esac
    echo "package_test: left after the purge: $kind /$path" >&2
    left=1
  done < <(cd "$work/upper" && find . -mindepth 1 -printf '%y %P\n')
  [ $left -eq 0 ] || fail "the purge left files behind"
  echo "package_test: installed, run and purged in a throwaway root; nothing left"
}

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit 0
fi

# --- outside ---------------------------------------------------------------

source_dir=$1 build=$2
tmp=$(mktemp -d)
# The namespace's mounts end with it; nothing here crosses into /dev or /proc.
trap 'rm -rf --one-file-system "$tmp"' EXIT
io=$tmp/io
mkdir "$io"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
release=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
# Two packings of the same tree, a few seconds apart, into two folders:
# every time stamp in them (file and folder times, the control and data
# members, their compression) must come from the last commit, none from
# the moment of packing. The compiler's own output is not rebuilt here;
# its file paths are mapped away (-ffile-prefix-map of dpkg-buildflags).
for out in out again; do
  cpack --config "$build/CPackConfig.cmake" -B "$tmp/$out" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
  for name in pebbleway pebbleway-server; do
    [ -f "$tmp/$out/${name}_${version}-${release}_$arch.deb" ] || fail "no ${name} package made: $(ls "$tmp/$out")"
  done
  [ $out = again ] || sleep 1
done
deb=$tmp/out/pebbleway_${version}-${release}_$arch.deb
server_deb=$tmp/out/pebbleway-server_${version}-${release}_$arch.deb
for made in "$deb" "$server_deb"; do
  cmp "$made" "$tmp/again/$(basename "$made")" >&2 || fail "two packings of one tree differ: $(basename "$made")"
done

# Debian's own checks of a package, pedantic ones too; a tag this packaging
# accepts is overridden in the package with the reason (packaging/debian).
if command -v lintian >/dev/null; then
  lintian -EvIL +pedantic --fail-on error,warning "$deb" "$server_deb" >"$tmp/lintian.log" 2>&1 \
    || { grep -v '^N:' "$tmp/lintian.log" >&2; fail "lintian finds errors or warnings in the packages"; }
else
  echo "package_test: lintian is not installed (scripts/setup installs it); the packages were not linted" >&2
fi

# The libraries the engine opens itself are no link dependency that
# dpkg-shlibdeps sees: the package must name their packages itself.
depends=$(dpkg-deb -f "$deb" Depends)
while read -r soname; do
  owner=$(dpkg-query -S "*/$soname" 2>/dev/null | head -1 | sed 's/[:,].*//') \
    || fail "no package on this machine holds $soname"
  grep -qE "(^|, )$owner( |,|$)" <<<"$depends" || fail "Depends does not name $owner, which holds $soname"
done < <(grep -rhoE 'LazyLibrary<[^>]*> *[A-Za-z_]+\("[^"]+"' "$source_dir/engine" | sed 's/.*("//; s/"$//')

if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  status=0
  unshare --mount bash "$0" --inside "$deb" "$server_deb" "$version" "$io" "$tmp/overlay" || status=$?
  [ $status -ne 3 ] && exit $status
  echo "package_test: no overlay over / here; checking an unpacked copy instead" >&2
else
  echo "package_test: no mount namespace here (not root); checking an unpacked copy instead" >&2
fi

apt-get install --simulate -q "$deb" "$server_deb" >"$tmp/simulate.log" 2>&1 \
  || { cat "$tmp/simulate.log" >&2; fail "apt finds the packages' dependencies not installable"; }
dpkg-deb -x "$deb" "$tmp/unpacked"
dpkg-deb -x "$server_deb" "$tmp/unpacked"
# The game's fonts are links into the font packages' folder, which an
# unpacked copy lacks: this machine's, where apt found those packages.
[ -e "$tmp/unpacked/usr/share/fonts" ] || ln -s /usr/share/fonts "$tmp/unpacked/usr/share/fonts"
root_run=() root_dir=$tmp/unpacked root_files=$tmp/unpacked
installed_checks "$version" "$io"
server_checks
echo "package_test: unpacked copy runs; its maintainer scripts and service were not tried"
