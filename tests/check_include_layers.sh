#!/usr/bin/env bash
# Includes point down only. Each source file under SOURCE-ROOT may include
# its own room, rooms below it and the platform contract; never a room
# above it, never another back-end, and a back-end never the core.
#   check_include_layers.sh SOURCE-ROOT
set -euo pipefail
root=$1
cd "$root"

# The room a path (relative to the source root) lies in, as
# "layer-chain:rank". Equal chains compare by rank; different chains may
# not include each other. Top-level files of a back-end rank above its
# rooms.
room_of() {
  case $1 in
    text/*) echo "core:1" ;;
    colours/*) echo "core:2" ;;
    run/*) echo "core:3" ;;
    removal/*) echo "core:4" ;;
    control/*) echo "core:5" ;;
    build_limits.h | platform/*/limits/*) echo "contract:0" ;;
    platform/shared/*) echo "contract:0" ;;
    platform/backend.h | platform/program.h) echo "contract:1" ;;
    platform/posix/files/*) echo "posix-files:1" ;;
    platform/posix/dos_view/*) echo "posix-files:2" ;;
    platform/posix/command_line/*) echo "posix-files:3" ;;
    platform/posix/terminal/*) echo "posix-console:1" ;;
    platform/posix/process/*) echo "posix-console:2" ;;
    platform/posix/*) echo "posix-top:9" ;;
    platform/windows/files/*) echo "windows-files:1" ;;
    platform/windows/dos_view/*) echo "windows-files:2" ;;
    platform/windows/command_line/*) echo "windows-files:3" ;;
    platform/windows/console/*) echo "windows-console:1" ;;
    platform/windows/process/*) echo "windows-console:2" ;;
    platform/windows/*) echo "windows-top:9" ;;
    platform/sim/machine/*) echo "sim:1" ;;
    platform/sim/scenario/*) echo "sim:2" ;;
    platform/sim/*) echo "sim-top:9" ;;
    platform/dos/*) echo "dos:1" ;;
    *) echo "unknown:0" ;;
  esac
}

# Whether a file in room from may include a header in room to.
allowed() {
  local from=$1 to=$2
  local fchain=${from%%:*} frank=${from##*:} tchain=${to%%:*} trank=${to##*:}
  [[ $tchain == contract ]] && return 0
  if [[ $fchain == "$tchain" ]]; then
    ((trank <= frank))
    return
  fi
  case $fchain in
    core) return 1 ;;  # the core sees only itself and the contract
    posix-top) [[ $tchain == posix-files || $tchain == posix-console ]] ;;
    windows-top) [[ $tchain == windows-files || $tchain == windows-console ]] ;;
    sim-top) [[ $tchain == sim ]] ;;
    *) return 1 ;;
  esac
}

status=0
while IFS= read -r file; do
  from=$(room_of "$file")
  while IFS= read -r header; do
    [[ -e $header || $header == build_limits.h ]] || continue
    to=$(room_of "$header")
    if ! allowed "$from" "$to"; then
      echo "$file includes $header, which is not below it" >&2
      status=1
    fi
  done < <(sed -nE 's/^#include "([^"]+)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)
exit $status
