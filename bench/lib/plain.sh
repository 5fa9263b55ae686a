# shellcheck shell=bash
# measure_plain TREE MASTER RUNS: RUNS runs of each tool without a terminal
# on fresh copies of MASTER, alternating; sets plain_vume[TREE],
# plain_find[TREE] and plain_floor[TREE] (median seconds; the floor's only
# when the probe was built) and raises rss_vume and rss_find (the peak
# resident memory in KiB over all runs).

declare -A plain_vume plain_find plain_floor
rss_vume=0
rss_find=0

measure_plain() {
  local tree=$1 master=$2 runs=$3 copy="$work/copy" kind run
  local -a times_vume=() times_find=() times_floor=() kinds
  kinds_measured
  for run in $(seq 1 "$runs"); do
    for kind in "${kinds[@]}"; do
      fresh_copy "$master" "$copy"
      run_plain "$kind" "$copy"
      check_left "$tree" "$kind" "$copy"
      if [[ $kind == floor ]]; then
        times_floor+=("$seconds")
      elif [[ $kind == vume ]]; then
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
  if ((${#times_floor[@]} > 0)); then
    plain_floor[$tree]=$(printf '%s\n' "${times_floor[@]}" | median)
    printf 'floor probe, %s tree: %.3f s\n' "$tree" "${plain_floor[$tree]}"
  fi
  printf 'time without a terminal, %s tree, median of %d: vume %.3f s, find %.3f s\n' \
    "$tree" "$runs" "${plain_vume[$tree]}" "${plain_find[$tree]}"
  rm -rf "$copy"
}
