#!/usr/bin/env bash
# Measures the terminal build of vume beside `find . -iname '*.bak' -print
# -delete`, each on fresh identical copies of synthetic trees, and prints
# one table: measure | vume | find | ratio | goal | met.
#
#   bench/run_benchmark.sh [path/to/vume] [runs] [slow-runs]
#
# runs (default 7) is the number of runs of each tool timed without a
# terminal, slow-runs (default 5) those in tmux and on FUSE. The measures:
#   system calls    strace -f -c of one batch run each on the 1x tree
#   no terminal     medians on the 1x, 2x and deep trees, peak RSS
#   tmux            drawn in a detached 100x30 session, the 1x tree
#   FUSE            a bindfs mount of 2,000 directories and 20,000 files
#   files left      every run of both tools on a tree leaves the same files
#   floor           the probe of bench/lib/floor_probe.cpp, timed beside
#                   both tools without a terminal and on FUSE: the system
#                   calls vume's guarantees need, with no other work around
#                   them. Its rows ("floor probe") show the least those
#                   guarantees cost, in the vume column.
# Exits 1 when the files left differ or a run fails; unmet goals show in
# the table only. Installs strace, bindfs, tmux and GNU time when missing.
#
# The trees live in VUME_BENCH_DIR (default /dev/shm, else /tmp): in memory
# a fresh copy of the 1x tree takes seconds, and the runs measure the
# tools rather than a disk's journal shared with other work.
set -euo pipefail

lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib
vume=$(realpath "${1:-build/vume}")
runs=${2:-7}
slow_runs=${3:-5}
[[ -x $vume ]] || { echo "bench: no program at $vume" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ && $slow_runs =~ ^[1-9][0-9]*$ ]] ||
  { echo "bench: runs must be positive whole numbers" >&2; exit 1; }

# shellcheck source-path=SCRIPTDIR/lib
{
  source "$lib/common.sh"
  source "$lib/trees.sh"
  source "$lib/deps.sh"
  source "$lib/syscalls.sh"
  source "$lib/plain.sh"
  source "$lib/tmux.sh"
  source "$lib/fuse.sh"
}

ensure_tools
parent=${VUME_BENCH_DIR:-/dev/shm}
[[ -d $parent && -w $parent ]] || parent=/tmp
work=$(mktemp -d "$parent/vume-bench-XXXXXX")
install_traps
cd "$work"
build_floor_probe

echo "vume: $vume; $runs runs without a terminal, $slow_runs in tmux and on FUSE"
echo "trees in $work ($(stat -f -c %T "$work"))"
make_tree "$work/tree-1x" 10
measure_syscalls "$work/tree-1x"
measure_plain 1x "$work/tree-1x" "$runs"
measure_tmux "$work/tree-1x" "$slow_runs"
rm -rf "$work/tree-1x"
make_tree "$work/tree-2x" 20
measure_plain 2x "$work/tree-2x" "$runs"
rm -rf "$work/tree-2x"
make_deep_tree "$work/tree-deep"
measure_plain deep "$work/tree-deep" "$runs"
rm -rf "$work/tree-deep"
make_fuse_tree "$work/tree-fuse"
measure_fuse "$work/tree-fuse" "$slow_runs"
rm -rf "$work/tree-fuse"

ratio_row "system calls, 1x tree" "$calls_vume" "$calls_find" 0.6 "%d"
ratio_row "time, no terminal, 1x" "${plain_vume[1x]}" "${plain_find[1x]}" 0.9 '%.3f s'
floor_row "no terminal, 1x" "${plain_floor[1x]:-}" "${plain_find[1x]}"
for tree in 2x deep; do
  add_row "time, no terminal, $tree" "$(printf '%.3f s' "${plain_vume[$tree]}")" \
    "$(printf '%.3f s' "${plain_find[$tree]}")" \
    "$(printf '%.2f' "$(calc "${plain_vume[$tree]} / ${plain_find[$tree]}")")" "-" "-"
done
ratio_row "time, tmux 100x30, 1x" "$tmux_vume" "$tmux_find" 1.0 '%.3f s'
if [[ -n ${fuse_skipped:-} ]]; then
  add_row "time, FUSE (bindfs)" "-" "-" "-" "<= 0.8 x find" "not measured"
else
  ratio_row "time, FUSE (bindfs)" "$fuse_vume" "$fuse_find" 0.8 '%.3f s'
  floor_row "FUSE (bindfs)" "${fuse_floor:-}" "$fuse_find"
fi
growth_vume=$(printf '%.2f' "$(calc "${plain_vume[2x]} / ${plain_vume[1x]}")")
growth_find=$(printf '%.2f' "$(calc "${plain_find[2x]} / ${plain_find[1x]}")")
add_row "growth, 2x over 1x" "$growth_vume" "$growth_find" "-" "vume <= 2.2" \
  "$(awk -v g="$growth_vume" 'BEGIN { print (g <= 2.2 ? "yes" : "no") }')"
add_row "peak RSS, no terminal" "$(printf '%.1f MiB' "$(calc "$rss_vume / 1024")")" \
  "$(printf '%.1f MiB' "$(calc "$rss_find / 1024")")" \
  "$(printf '%.2f' "$(calc "$rss_vume / $rss_find")")" "vume <= 16 MiB" \
  "$(awk -v r="$rss_vume" 'BEGIN { print (r <= 16 * 1024 ? "yes" : "no") }')"
same=$( ((left_mismatches == 0)) && echo yes || echo no)
add_row "same files left ($left_checks runs, 1x entries)" "${left_counts[1x vume]}" \
  "${left_counts[1x find]}" "-" "equal lists" "$same"

echo "same files left: $same"
print_table
((left_mismatches == 0))
