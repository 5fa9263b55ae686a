# shellcheck shell=bash
# measure_fuse MASTER RUNS: RUNS runs of each tool without a terminal in a
# bindfs mount of a fresh copy of MASTER, mounted anew for each run. Sets
# fuse_vume, fuse_find and fuse_floor (median seconds; the floor's only
# when the probe was built), or fuse_skipped with the reason
# when this machine cannot mount a FUSE file system.

measure_fuse() {
  local master=$1 runs=$2 source="$work/fuse-source" mount="$work/fuse-mount" kind run
  local -a times_vume=() times_find=() times_floor=() kinds
  kinds_measured
  mkdir -p "$mount"
  for run in $(seq 1 "$runs"); do
    for kind in "${kinds[@]}"; do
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
      case $kind in
        vume) times_vume+=("$seconds") ;;
        find) times_find+=("$seconds") ;;
        floor) times_floor+=("$seconds") ;;
      esac
    done
  done
  ((${#times_floor[@]} == 0)) || fuse_floor=$(printf '%s\n' "${times_floor[@]}" | median)
  fuse_vume=$(printf '%s\n' "${times_vume[@]}" | median)
  fuse_find=$(printf '%s\n' "${times_find[@]}" | median)
  printf 'time on FUSE (bindfs), median of %d: vume %.3f s, find %.3f s\n' \
    "$runs" "$fuse_vume" "$fuse_find"
  rm -rf "$source"
}
