# shellcheck shell=bash
# Shared state and helpers of the bench: the work directory and its
# clean-up, runs of either tool on a fresh copy, the files-left check and
# the final table. Sourced by bench/run_benchmark.sh, which sets vume, lib
# and work.

mounted=""                   # the FUSE mount point while one is mounted
tmux_socket="vume-bench-$$"  # a tmux server of our own, never the user's
child=""                     # the child the bench is waiting on
rows=()                      # the final table, "measure|vume|find|ratio|goal|met"
declare -A left_reference    # tree -> sorted list of the first run's files left
declare -A left_counts       # "tree kind" -> number of entries the last run left
left_checks=0
left_mismatches=0

die() {
  echo "bench: $*" >&2
  exit 1
}

# unmount_fuse: unmounts the FUSE mount, retrying while it is still busy.
unmount_fuse() {
  [[ -n $mounted ]] || return 0
  local _
  for _ in $(seq 1 50); do
    if ! mountpoint -q "$mounted" || fusermount -u "$mounted" 2>/dev/null; then
      mounted=""
      return 0
    fi
    sleep 0.1
  done
  umount -l "$mounted" && mounted=""
}

# wait_for DIR COMMAND...: runs COMMAND in DIR and returns its status.
# bash drops a Ctrl-C that comes while a foreground child ignores SIGINT
# and then ends normally (GNU time and tmux clients ignore it, and the
# tools run in a session of their own), so COMMAND runs in the background,
# with SIGINT and SIGQUIT as usual, while the bench waits; Ctrl-C then ends
# the wait at once and cleanup lets COMMAND finish.
wait_for() {
  local status=0
  (
    trap - INT QUIT
    cd "$1" && exec "${@:2}"
  ) &
  child=$!
  wait "$child" || status=$?
  child=""
  return "$status"
}

# cleanup: runs on every way out, Ctrl-C included. Ends the tmux server
# (and with it a run inside), lets a run in progress end, unmounts, and
# never removes the work directory while something is mounted inside it.
cleanup() {
  set +e
  cd /
  tmux -L "$tmux_socket" kill-server 2>/dev/null
  [[ -n $child ]] && wait "$child" 2>/dev/null
  unmount_fuse
  if grep -qF " $work" /proc/mounts; then
    echo "bench: $work still has a mount; left in place" >&2
  else
    rm -rf "$work"
  fi
}

install_traps() {
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

# build_floor_probe: compiles the floor probe into the work directory and
# sets floor_probe, or leaves it empty (and the floor unmeasured) when no
# C++ compiler builds it.
floor_probe=""
build_floor_probe() {
  if c++ -std=c++17 -O2 -o "$work/floor-probe" "$lib/floor_probe.cpp" 2>"$work/probe-build"; then
    floor_probe=$work/floor-probe
  else
    echo "floor probe: not built, so not measured ($(head -n 1 "$work/probe-build"))"
  fi
}

# kinds_measured: the tools each timed measure runs, alternating.
kinds_measured() {
  kinds=(vume find)
  [[ -z $floor_probe ]] || kinds+=(floor)
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# calc EXPRESSION: evaluates a floating point expression of awk.
calc() { awk "BEGIN { print $1 }"; }

# fresh_copy MASTER COPY: COPY becomes an identical copy of MASTER.
fresh_copy() {
  rm -rf "$2"
  cp -a "$1" "$2"
  sync
}

# tool_command KIND: the command line of one tool, in the array "tool".
# Each deletes every .bak below the current directory and names each file
# it deletes; floor is the probe of the system calls vume's guarantees
# need and nothing else (floor_probe.cpp).
tool_command() {
  case $1 in
    vume) tool=("$vume" /b) ;;
    find) tool=(find . -iname '*.bak' -print -delete) ;;
    floor) tool=("$floor_probe" guarded) ;;
    *) die "no tool $1" ;;
  esac
}

# run_plain KIND DIR: one run without a terminal (its own session, input
# from /dev/null, output to /dev/null) in DIR; sets seconds and rss_kib.
run_plain() {
  local kind=$1 dir=$2 status
  tool_command "$kind"
  wait_for "$dir" "$lib/timed.sh" "$work/time" /usr/bin/time -f %M -o "$work/rss" \
    setsid -w "${tool[@]}" </dev/null >/dev/null
  read -r seconds status <"$work/time"
  ((status == 0)) || die "$kind ended with status $status in $dir"
  rss_kib=$(tail -n 1 "$work/rss")
}

# check_left TREE KIND DIR: compares the files left in DIR with those the
# first run on TREE left; every run of both tools on a tree must leave the
# same.
check_left() {
  local tree=$1 kind=$2 list
  list=$(cd "$3" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
  left_counts["$tree $kind"]=$(grep -c . <<<"$list" || true)
  left_checks=$((left_checks + 1))
  if [[ -z ${left_reference[$tree]+set} ]]; then
    left_reference[$tree]=$list
  elif [[ $list != "${left_reference[$tree]}" ]]; then
    left_mismatches=$((left_mismatches + 1))
    echo "bench: $kind left other files than the first run on the $tree tree:" >&2
    diff <(echo "${left_reference[$tree]}") <(echo "$list") | head -n 10 >&2 || true
  fi
}

# add_row MEASURE VUME FIND RATIO GOAL MET
add_row() {
  local IFS='|'
  rows+=("$*")
}

# ratio_row MEASURE VUME FIND LIMIT FORMAT: a row comparing VUME with
# LIMIT x FIND, both shown with the printf FORMAT. The goal is judged on
# the ratio as shown, so a row never reads "0.90, <= 0.9, no".
ratio_row() {
  local ratio met
  ratio=$(printf '%.2f' "$(calc "$2 / $3")")
  met=$(awk -v r="$ratio" -v l="$4" 'BEGIN { print (r <= l ? "yes" : "no") }')
  # shellcheck disable=SC2059 # the format is the caller's
  add_row "$1" "$(printf "$5" "$2")" "$(printf "$5" "$3")" "$ratio" "<= $4 x find" "$met"
}

# floor_row WHERE FLOOR FIND: the floor probe's time beside find's, when
# it was measured; a reference, with no goal of its own.
floor_row() {
  [[ -n $2 ]] || return 0
  add_row "  floor probe, $1" "$(printf '%.3f s' "$2")" "$(printf '%.3f s' "$3")" \
    "$(printf '%.2f' "$(calc "$2 / $3")")" "-" "-"
}

# print_table: the rows under a header, columns padded to their widest cell.
print_table() {
  local row
  echo
  {
    echo "measure|vume|find|ratio|goal|met"
    for row in "${rows[@]}"; do echo "$row"; done
  } | awk -F'|' '
    {
      for (i = 1; i <= NF; i++) {
        cell[NR, i] = $i
        if (length($i) > width[i]) width[i] = length($i)
      }
    }
    function rule(   i, line, dashes) {
      for (i = 1; i <= 6; i++) {
        dashes = sprintf("%*s", width[i], ""); gsub(/ /, "-", dashes)
        line = line (i > 1 ? "-|-" : "") dashes
      }
      return line
    }
    END {
      for (r = 1; r <= NR; r++) {
        line = ""
        for (i = 1; i <= 6; i++) line = line (i > 1 ? " | " : "") sprintf("%-*s", width[i], cell[r, i])
        sub(/ +$/, "", line)
        print line
        if (r == 1) print rule()
      }
    }'
}
