#!/usr/bin/env bash
# Times `vume /b` without a terminal against `find -iname '*.bak' -delete`
# on fresh identical copies of a synthetic tree, then the same on a tree
# twice as large, and reports the ratio of the medians, the growth and the
# peak resident memory of vume.
#
#   bench/run_benchmark.sh [path/to/vume] [runs]
#
# The tree: 10 x 10 x 100 directories without extension (10,110 in all),
# 10 files in each of the 10,000 deepest (100,000 files), one in ten a
# .bak, every fourth directory with long names. The large tree has twice
# the top-level directories. The deep tree: 100 chains of 40 levels of
# long real names (4,000 directories, paths of about 1,300 characters),
# 10 files in each level, one in ten a .bak. Needs GNU time.
set -euo pipefail

vume=$(realpath "${1:-build/vume}")
runs=${2:-5}
work=$(mktemp -d /tmp/vume-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# make_tree DIR TOP: TOP x 10 x 100 directories, 10 files in each leaf.
make_tree() {
  local root=$1 top=$2
  mkdir -p "$root"
  (
    cd "$root"
    for a in $(seq 1 "$top"); do
      for b in $(seq 1 10); do
        for c in $(seq 1 100); do
          local dir="d$a/s$b/leaf$c"
          echo "$dir"
          if (( c % 4 == 0 )); then
            for f in 1 2 3 4 5 6 7 8 9; do echo "$dir/a rather long name $f.text"; done
            echo "$dir/another long backup name.bak"
          else
            for f in 1 2 3 4 5 6 7 8 9; do echo "$dir/file$f.txt"; done
            echo "$dir/old.bak"
          fi
        done
      done
    done
  ) > "$work/list"
  (cd "$root" && grep -v '\.' "$work/list" | xargs -d '\n' mkdir -p &&
    grep '\.' "$work/list" | xargs -d '\n' touch)
}

# make_deep_tree DIR: 100 copies of one chain of 40 long-named levels.
make_deep_tree() {
  local root=$1 chain="$work/chain" dir
  mkdir -p "$root"
  dir=$chain
  for level in $(seq 1 40); do
    dir="$dir/level $level of a tree with long real names"
    mkdir -p "$dir"
    for f in 1 2 3 4 5 6 7 8 9; do touch "$dir/a rather long name $f.text"; done
    touch "$dir/another long backup name.bak"
  done
  for copy in $(seq 1 100); do cp -a "$chain" "$root/chain $copy"; done
  rm -rf "$chain"
}

# time_one KIND MASTER: seconds and peak RSS (KiB) of one run on a fresh copy.
time_one() {
  local kind=$1 master=$2 copy="$work/copy"
  rm -rf "$copy"
  cp -a "$master" "$copy"
  sync
  cd "$copy"
  if [[ $kind == vume ]]; then
    /usr/bin/time -f '%e %M' -o "$work/time" setsid -w "$vume" /b </dev/null >/dev/null
  else
    /usr/bin/time -f '%e %M' -o "$work/time" find . -iname '*.bak' -print -delete >/dev/null
  fi
  cd "$work"
  if find "$copy" -iname '*.bak' | grep -q .; then
    echo "$kind left .bak files behind" >&2
    exit 1
  fi
  cat "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure SIZE TOP: prints "vume_median find_median vume_peak_rss_kib".
# TOP 0 makes the deep tree.
measure() {
  local master="$work/tree-$1"
  if (( $2 == 0 )); then make_deep_tree "$master"; else make_tree "$master" "$2"; fi
  local v=() f=() rss=0
  for _ in $(seq 1 "$runs"); do
    read -r t m < <(time_one vume "$master")
    v+=("$t"); (( m > rss )) && rss=$m
    read -r t _ < <(time_one find "$master")
    f+=("$t")
  done
  echo "$(printf '%s\n' "${v[@]}" | median) $(printf '%s\n' "${f[@]}" | median) $rss"
  rm -rf "$master"
}

echo "vume: $vume, $runs runs each"
read -r v1 f1 r1 < <(measure base 10)
echo "tree 1x (10,110 dirs, 100,000 files): vume ${v1}s, find ${f1}s, peak RSS ${r1} KiB"
read -r v2 f2 r2 < <(measure double 20)
echo "tree 2x (20,210 dirs, 200,000 files): vume ${v2}s, find ${f2}s, peak RSS ${r2} KiB"
read -r v3 f3 r3 < <(measure deep 0)
echo "deep tree (100 x 40 long-named levels, 40,000 files): vume ${v3}s, find ${f3}s, peak RSS ${r3} KiB"
awk -v v1="$v1" -v f1="$f1" -v v2="$v2" -v f2="$f2" -v v3="$v3" -v f3="$f3" -v r="$r2" 'BEGIN {
  printf "ratio vume/find: %.2f at 1x, %.2f at 2x, %.2f deep (target <= 1.3)\n", v1 / f1, v2 / f2, v3 / f3
  printf "growth of vume at 2x: %.2fx (target <= 2.2)\n", v2 / v1
  printf "peak RSS of vume: %.1f MiB (target <= 16)\n", r / 1024
}'
