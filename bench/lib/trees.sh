# shellcheck shell=bash
# Synthetic trees for the bench, built from a list of paths ("$work/list")
# so that mkdir and touch run a few times for the whole tree.
#
# make_tree DIR TOP: TOP x 10 x 100 directories without extension, 10
#   files in each of the deepest, one in ten a .bak, every fourth leaf with
#   long names. TOP 10 is the 1x tree (10,110 directories, 100,000 files),
#   TOP 20 the 2x tree.
# make_deep_tree DIR: 100 chains of 40 levels of long real names (4,000
#   directories, paths of about 1,300 characters), 10 files in each level.
# make_fuse_tree DIR: 40 x 49 directories (2,000 in all) with 10 files in
#   each (20,000), one in ten a .bak.

# leaf_files DIR LONG: the ten file names of one directory.
leaf_files() {
  local dir=$1 f
  if [[ $2 == long ]]; then
    for f in 1 2 3 4 5 6 7 8 9; do echo "$dir/a rather long name $f.text"; done
    echo "$dir/another long backup name.bak"
  else
    for f in 1 2 3 4 5 6 7 8 9; do echo "$dir/file$f.txt"; done
    echo "$dir/old.bak"
  fi
}

# build_from_list DIR: directories are the listed paths without a dot.
build_from_list() {
  mkdir -p "$1"
  (cd "$1" && grep -v '\.' "$work/list" | xargs -d '\n' mkdir -p &&
    grep '\.' "$work/list" | xargs -d '\n' touch)
}

make_tree() {
  local root=$1 top=$2 a b c
  for a in $(seq 1 "$top"); do
    for b in $(seq 1 10); do
      for c in $(seq 1 100); do
        echo "d$a/s$b/leaf$c"
        if ((c % 4 == 0)); then
          leaf_files "d$a/s$b/leaf$c" long
        else
          leaf_files "d$a/s$b/leaf$c" short
        fi
      done
    done
  done >"$work/list"
  build_from_list "$root"
}

make_fuse_tree() {
  local root=$1 a b
  for a in $(seq 1 40); do
    echo "top$a"
    leaf_files "top$a" short
    for b in $(seq 1 49); do
      echo "top$a/sub$b"
      leaf_files "top$a/sub$b" short
    done
  done >"$work/list"
  build_from_list "$root"
}

make_deep_tree() {
  local root=$1 chain="$work/chain" dir level copy
  mkdir -p "$root"
  dir=$chain
  for level in $(seq 1 40); do
    dir="$dir/level $level of a tree with long real names"
    mkdir -p "$dir"
    leaf_files "$dir" long | xargs -d '\n' touch
  done
  for copy in $(seq 1 100); do cp -a "$chain" "$root/chain $copy"; done
  rm -rf "$chain"
}
