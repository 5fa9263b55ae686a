# shellcheck shell=bash
# measure_plain TREE MASTER RUNS: RUNS runs of each tool without a terminal
# on fresh copies of MASTER, alternating; sets plain_vume[TREE] and
# plain_find[TREE] (median seconds) and raises rss_vume and rss_find (the
# peak resident memory in KiB over all runs).

declare -A plain_vume plain_find
rss_vume=0
rss_find=0

measure_plain() {
  local tree=$1 master=$2 runs=$3 copy="$work/copy" kind run
  local -a times_vume=() times_find=()
  for run in $(seq 1 "$runs"); do
    for kind in vume find; do
      fresh_copy "$master" "$copy"
      run_plain "$kind" "$copy"
      check_left "$tree" "$kind" "$copy"
      if [[ $kind == vume ]]; then
        times_vume+=("$seconds")
        ((rss_kib > rss_vume)) && rss_vume=$rss_kib
      else
        times_find+=("$seconds")
        ((rss_kib > rss_find)) && rss_find=$rss_kib
      fi
    done
  done
  plain_vume[$tree]=$(printf '%s\n' "${times_vume[@]}" | median)
  plain_find[$tree]=$(printf '%s\n' "${times_find[@]}" | median)
  printf 'time without a terminal, %s tree, median of %d: vume %.3f s, find %.3f s\n' \
    "$tree" "$runs" "${plain_vume[$tree]}" "${plain_find[$tree]}"
  rm -rf "$copy"
}
