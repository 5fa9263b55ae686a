#!/usr/bin/env bash
# Compiles each core source as the DOS program does, once with each build's
# limits, and checks that the objects need nothing but each other, the
# platform interface and the four memory functions gcc may call on its own.
#   check_freestanding.sh COMPILER SOURCE-ROOT SOURCE...
set -euo pipefail
compiler=$1 root=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions
       -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables
       -fno-pic -nostdlib -Wall -Wextra -Werror -I "$root")
for limits in dos posix windows; do
  mkdir "$work/$limits"
  for source in "$@"; do
    "$compiler" "${flags[@]}" -I "$root/platform/$limits/limits" \
      -c "$source" -o "$work/$limits/$(basename "$source").o"
  done
done

# The functions the back-end contract declares, and what gcc may call by
# itself.
contract=$(sed -nE 's/^(\[\[[a-z]+\]\] )?[A-Za-z_][A-Za-z0-9_]*[ *&]+([A-Z][A-Za-z0-9]*)\(.*/\2/p' \
  "$root/platform/backend.h")
if [[ -z $contract ]]; then
  echo "no functions found in $root/platform/backend.h" >&2
  exit 1
fi
allowed="^($(echo $contract | tr ' ' '|')|memcpy|memmove|memset|memcmp)\$"

nm --defined-only "$work"/*/*.o | awk 'NF == 3 { print $3 }' | sort -u >"$work/defined"
nm -u "$work"/*/*.o | awk 'NF == 2 { print $2 }' | sort -u >"$work/undefined"
status=0
while read -r symbol; do
  name=$(echo "$symbol" | c++filt | sed 's/(.*//')
  if ! [[ $name =~ $allowed ]]; then
    echo "core needs something outside the platform interface: $name" >&2
    status=1
  fi
done < <(comm -23 "$work/undefined" "$work/defined")

# No static constructors: a flat DOS program never runs them.
if nm "$work"/*/*.o | grep -q '_GLOBAL__sub_I_'; then
  echo "core has static constructors" >&2
  status=1
fi
exit $status
