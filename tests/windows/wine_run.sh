#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a Wine prefix of the
# build's own, so nothing of Wine's reaches the real home:
#   wine_run.sh WINE-DIR PROGRAM [ARGUMENT...]
#   wine_run.sh WINE-DIR --start-server | --stop-server
# The prefix is made on first use (about 15 seconds), under a lock, as
# tests run side by side. A Wine server started with --start-server stays
# until --stop-server (CTest's fixture does both), so each program starts
# in about a second instead of bringing up Wine's services anew; without
# one, a server stays for a few seconds after the last program. Servers
# are started with their standard input and output on /dev/null, so they
# never hold a test's.
set -euo pipefail
dir=$1
shift
mkdir -p "$dir/home"
export WINEPREFIX=$dir/prefix HOME=$dir/home
export XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache XDG_RUNTIME_DIR=$dir/home/run
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
wine=${VUME_WINE:-/usr/lib/wine/wine64}
wineserver=${VUME_WINESERVER:-/usr/lib/wine/wineserver64}
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

if [ "${1:-}" = --stop-server ]; then
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  exit 0
fi
{
  flock 9
  if [ ! -e "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    "$wineserver" -w </dev/null >/dev/null 2>&1 9>&- || true
  fi
  # A server already running keeps its own time; this one is for a
  # program run alone.
  if [ "${1:-}" = --start-server ]; then
    "$wineserver" -p </dev/null >/dev/null 2>&1 9>&- || true
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
    exit 0
  fi
  "$wineserver" -p5 </dev/null >/dev/null 2>&1 9>&- || true
} 9>"$dir/lock"

# Two drives of the program's own, empty folders a drive letter each
# (a link in dosdevices is how Wine maps a drive): VUME_TEST_DRIVE for
# the tree a test works on, VUME_OTHER_DRIVE for another volume. ln makes
# no link that exists, so programs side by side never share a letter.
mkdir -p "$dir/drives"
made=()
cleanup() {
  for made_drive in "${made[@]}"; do
    rm -f "${made_drive%%=*}"
    chmod -R u+w "${made_drive#*=}" 2>/dev/null || true
    rm -rf "${made_drive#*=}"
  done
}
trap cleanup EXIT
make_drive() {
  local folder letter
  folder=$(mktemp -d "$dir/drives/drive-XXXXXX")
  for letter in m n o p q r s t u v w x y; do
    if ln -sT "$folder" "$WINEPREFIX/dosdevices/$letter:" 2>/dev/null; then
      made+=("$WINEPREFIX/dosdevices/$letter:=$folder")
      export "$1=${letter^^}:" "$1_ROOT=$folder"
      return
    fi
  done
  echo "wine_run.sh: no free drive letter" >&2
  exit 2
}
make_drive VUME_TEST_DRIVE
make_drive VUME_OTHER_DRIVE

# Programs read no terminal: a console on a terminal would take its
# input as keys.
"$wine" "$@" </dev/null
