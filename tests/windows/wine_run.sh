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
#
# Each program gets two drives of its own, empty folders with a drive
# letter each (a link in dosdevices is how Wine maps a drive):
# VUME_TEST_DRIVE for the tree a test works on, VUME_OTHER_DRIVE for
# another volume (with _ROOT, their Linux paths). The letters are made
# with the prefix, before any Wine server starts: Wine's mount manager
# tells volumes apart only for drives it found at its start.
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
slots=6
pool=$dir/drives

# Slot n has the letters of pair n from m: (m, n), (o, p), ...
make_pool() {
  local slot letters=(m n o p q r s t u v w x)
  rm -rf "$pool"
  for ((slot = 0; slot < slots; ++slot)); do
    mkdir -p "$pool/$slot/test" "$pool/$slot/other"
    ln -sfnT "$pool/$slot/test" "$WINEPREFIX/dosdevices/${letters[2 * slot]}:"
    ln -sfnT "$pool/$slot/other" "$WINEPREFIX/dosdevices/${letters[2 * slot + 1]}:"
    echo "${letters[2 * slot]^^}: ${letters[2 * slot + 1]^^}:" >"$pool/$slot/letters"
  done
}

if [ "${1:-}" = --stop-server ]; then
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  exit 0
fi
{
  flock 9
  if [ ! -e "$WINEPREFIX/system.reg" ] || [ ! -e "$pool/0/letters" ]; then
    "$wineserver" -k </dev/null >/dev/null 2>&1 9>&- || true
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      "$wineserver" -w </dev/null >/dev/null 2>&1 9>&- || true
    fi
    make_pool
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

# A free slot of drives, taken by making its lock directory (atomic), and
# emptied again on the way out.
slot=
release() {
  [ -n "$slot" ] || return 0
  chmod -R u+w "$pool/$slot/test" "$pool/$slot/other" 2>/dev/null || true
  find "$pool/$slot/test" "$pool/$slot/other" -mindepth 1 -delete 2>/dev/null ||
    true
  rmdir "$pool/$slot.taken"
}
trap release EXIT
for ((waited = 0; ; ++waited)); do
  for ((n = 0; n < slots; ++n)); do
    if mkdir "$pool/$n.taken" 2>/dev/null; then
      slot=$n
      break 2
    fi
  done
  if ((waited > 6000)); then
    echo "wine_run.sh: no free drives" >&2
    exit 2
  fi
  sleep 0.1
done
read -r test_letter other_letter <"$pool/$slot/letters"
export VUME_TEST_DRIVE=$test_letter VUME_TEST_DRIVE_ROOT=$pool/$slot/test
export VUME_OTHER_DRIVE=$other_letter VUME_OTHER_DRIVE_ROOT=$pool/$slot/other

# Programs read no terminal: a console on a terminal would take its
# input as keys.
"$wine" "$@" </dev/null
