#!/usr/bin/env bash
# Times the terminal build's batch run beside the tools a user who wants
# speed would pick instead, each on fresh identical copies of the same
# trees, alternating, and prints one table of medians and ratios to find:
#
#   bench/run_peers.sh [path/to/vume] [runs] [jobs]
#
#   vume          vume /b (its default: the walk on one thread, listings
#                 read ahead on as many more as the machine has cores
#                 beside it, 8 on FUSE)
#   vume -jN      vume /b --jobs N (jobs, default 1: every directory read
#                 when the walk comes to it, as before the read-ahead)
#   find          find . -iname '*.bak' -print -delete
#   bfs           bfs . -iname '*.bak' -print -delete
#   fd            fdfind -u -e bak -X rm (fd matches the extension in any
#                 letter case, as the others do; -u takes hidden files too,
#                 which the trees here do not hold, so all five leave the
#                 same files)
#
# Trees: the 1x tree (10,110 directories, 100,000 files, one in ten a .bak)
# in tmpfs and on the disk (VUME_BENCH_DISK, default /var/tmp), the deep
# tree (4,000 directories of long names, paths of 1,300 characters), the
# 10x tree (1,000,000 files; one run each, for growth and memory) and a
# bindfs mount of 20,000 files. Besides: system calls of one run each on
# the 1x tree, vume /b /e beside vume /b, and a dry run over /proc.
# runs (default 3) runs of each tool per tree. Exits 1 when a run fails or
# the tools leave different files.
set -euo pipefail

lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib
vume=$(realpath "${1:-build/vume}")
runs=${2:-3}
jobs=${3:-1}
[[ -x $vume ]] || { echo "bench: no program at $vume" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] ||
  { echo "bench: runs and jobs must be positive whole numbers" >&2; exit 1; }
# shellcheck source-path=SCRIPTDIR/lib
{
  source "$lib/common.sh"
  source "$lib/trees.sh"
  source "$lib/deps.sh"
}

ensure_tools
parent=${VUME_BENCH_DIR:-/dev/shm}
[[ -d $parent && -w $parent ]] || parent=/tmp
disk=${VUME_BENCH_DISK:-/var/tmp}
work=$(mktemp -d "$parent/vume-peers-XXXXXX")
disk_work=$(mktemp -d "$disk/vume-peers-XXXXXX")
peers_cleanup() {
  cleanup
  rm -rf "$disk_work"
}
install_traps
trap peers_cleanup EXIT
cd "$work"

kinds=(vume vume-j find bfs fd)
declare -A median_of rss_of

# tool_command KIND: the command line of one tool, in the array "tool"
# (run_plain of common.sh runs it, timed, without a terminal).
tool_command() {
  case $1 in
    vume) tool=("$vume" /b) ;;
    vume-j) tool=("$vume" /b --jobs "$jobs") ;;
    vume-e) tool=("$vume" /b /e) ;;
    find) tool=(find . -iname '*.bak' -print -delete) ;;
    bfs) tool=(bfs . -iname '*.bak' -print -delete) ;;
    fd) tool=(fdfind -u -e bak -X rm) ;;
    *) die "no tool $1" ;;
  esac
}

# measure TREE MASTER COPY RUNS [fuse] KIND...: RUNS rounds, each kind once
# per round on a fresh copy at COPY (mounted by bindfs at COPY-mount for
# fuse); sets median_of["TREE KIND"] and rss_of["TREE KIND"].
measure() {
  local tree=$1 master=$2 copy=$3 count=$4 fuse=$5 _ kind where
  shift 5
  local -A times=() peak=()
  for _ in $(seq 1 "$count"); do
    for kind in "$@"; do
      fresh_copy "$master" "$copy"
      where=$copy
      if [[ $fuse == fuse ]]; then
        mkdir -p "$copy-mount"
        bindfs "$copy" "$copy-mount"
        mounted=$copy-mount
        where=$copy-mount
      fi
      run_plain "$kind" "$where"
      unmount_fuse
      check_left "$tree" "$kind" "$copy"
      times[$kind]+="$seconds "
      ((rss_kib > ${peak[$kind]:-0})) && peak[$kind]=$rss_kib
    done
  done
  for kind in "$@"; do
    median_of["$tree $kind"]=$(tr ' ' '\n' <<<"${times[$kind]}" | grep . | median)
    rss_of["$tree $kind"]=${peak[$kind]}
    printf '%s, %s: median %.3f s of %s(peak RSS %d KiB)\n' "$tree" "$kind" \
      "${median_of["$tree $kind"]}" "${times[$kind]}" "${peak[$kind]}"
  done
  rm -rf "$copy"
}

# calls KIND MASTER: the system calls of one run of KIND on a fresh copy.
calls() {
  local copy="$work/copy"
  fresh_copy "$2" "$copy"
  tool_command "$1"
  wait_for "$copy" setsid -w strace -f -c -o "$work/strace" "${tool[@]}" \
    </dev/null >/dev/null
  check_left 1x "$1" "$copy"
  awk '$NF == "total" { print $4 }' "$work/strace"
}

table=()
# row TREE: vume's, vume -jN's, bfs's and fd's ratios to find on TREE.
row() {
  local tree=$1 find kind cells=""
  find=${median_of["$tree find"]}
  for kind in vume vume-j bfs fd; do
    cells+=$(printf '|%.3f s (%.2f)' "${median_of["$tree $kind"]}" \
      "$(calc "${median_of["$tree $kind"]} / $find")")
  done
  table+=("$tree$(printf '|%.3f s' "$find")$cells")
}

echo "vume: $vume; $runs runs of each tool, vume -j$jobs beside it"
make_tree "$work/tree-1x" 10
calls_vume=$(calls vume "$work/tree-1x")
calls_vume_j=$(calls vume-j "$work/tree-1x")
calls_find=$(calls find "$work/tree-1x")
calls_bfs=$(calls bfs "$work/tree-1x")
echo "system calls, 1x tree: vume $calls_vume, vume -j$jobs $calls_vume_j," \
  "find $calls_find, bfs $calls_bfs"
measure 1x-tmpfs "$work/tree-1x" "$work/copy" "$runs" - "${kinds[@]}"
measure 1x-e "$work/tree-1x" "$work/copy" "$runs" - vume vume-e
cp -a "$work/tree-1x" "$disk_work/tree-1x"
rm -rf "$work/tree-1x"
measure 1x-disk "$disk_work/tree-1x" "$disk_work/copy" "$runs" - "${kinds[@]}"
rm -rf "$disk_work/tree-1x"
make_deep_tree "$work/tree-deep"
measure deep "$work/tree-deep" "$work/copy" "$runs" - "${kinds[@]}"
rm -rf "$work/tree-deep"
make_fuse_tree "$work/tree-fuse"
measure fuse "$work/tree-fuse" "$work/copy" "$runs" fuse "${kinds[@]}"
rm -rf "$work/tree-fuse"
make_tree "$work/tree-10x" 100
measure 10x "$work/tree-10x" "$work/copy" 1 - "${kinds[@]}"
rm -rf "$work/tree-10x"
proc_start=$EPOCHREALTIME
(cd /proc && timeout 600 "$vume" -n </dev/null >/dev/null 2>&1) || true
proc_seconds=$(calc "${EPOCHREALTIME/,/.} - ${proc_start/,/.}")

echo
echo "medians; in brackets the ratio to find's median in the same rounds"
for tree in 1x-tmpfs 1x-disk deep fuse 10x; do row "$tree"; done
{
  echo "tree|find|vume|vume -j$jobs|bfs|fd"
  for line in "${table[@]}"; do echo "$line"; done
} | column -t -s '|'
echo
printf 'system calls, 1x tree: vume %d (%.2f x find), vume -j%d %d (%.2f), bfs %d (%.2f)\n' \
  "$calls_vume" "$(calc "$calls_vume / $calls_find")" "$jobs" "$calls_vume_j" \
  "$(calc "$calls_vume_j / $calls_find")" "$calls_bfs" "$(calc "$calls_bfs / $calls_find")"
printf '/e: vume /b /e %.3f s, vume /b %.3f s (%.2f x)\n' "${median_of["1x-e vume-e"]}" \
  "${median_of["1x-e vume"]}" "$(calc "${median_of["1x-e vume-e"]} / ${median_of["1x-e vume"]}")"
printf '10x tree: vume %.3f s (%.2f x its 1x time), peak RSS %d KiB; vume -j%d %.3f s, peak RSS %d KiB\n' \
  "${median_of["10x vume"]}" "$(calc "${median_of["10x vume"]} / ${median_of["1x-tmpfs vume"]}")" \
  "${rss_of["10x vume"]}" "$jobs" "${median_of["10x vume-j"]}" "${rss_of["10x vume-j"]}"
printf 'dry run over /proc (vume -n): %.2f s\n' "$proc_seconds"
echo "same files left: $((left_checks - left_mismatches)) of $left_checks runs"
((left_mismatches == 0)) || exit 1
