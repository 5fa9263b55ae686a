# shellcheck shell=bash
# measure_fuse MASTER RUNS: RUNS runs of each tool without a terminal in a
# bindfs mount of a fresh copy of MASTER, mounted anew for each run. Sets
# fuse_vume and fuse_find (median seconds), or fuse_skipped with the reason
# when this machine cannot mount a FUSE file system.

measure_fuse() {
  local master=$1 runs=$2 source="$work/fuse-source" mount="$work/fuse-mount" kind run
  local -a times_vume=() times_find=()
  mkdir -p "$mount"
  for run in $(seq 1 "$runs"); do
    for kind in vume find; do
      fresh_copy "$master" "$source"
      if ! bindfs "$source" "$mount" 2>"$work/bindfs"; then
        fuse_skipped="bindfs failed: $(head -n 1 "$work/bindfs")"
        echo "time on FUSE: not measured, $fuse_skipped"
        return 0
      fi
      mounted=$mount
      run_plain "$kind" "$mount"
      unmount_fuse
      check_left fuse "$kind" "$source"
      if [[ $kind == vume ]]; then times_vume+=("$seconds"); else times_find+=("$seconds"); fi
    done
  done
  fuse_vume=$(printf '%s\n' "${times_vume[@]}" | median)
  fuse_find=$(printf '%s\n' "${times_find[@]}" | median)
  printf 'time on FUSE (bindfs), median of %d: vume %.3f s, find %.3f s\n' \
    "$runs" "$fuse_vume" "$fuse_find"
  rm -rf "$source"
}
