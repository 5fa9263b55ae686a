# shellcheck shell=bash
# measure_tmux MASTER RUNS: RUNS runs of each tool drawn in a detached
# 100x30 tmux session on fresh copies of MASTER. The tool's own time comes
# from timed.sh inside the session; the session then signals a wait-for
# channel the bench waits on. Sets tmux_vume and tmux_find (median seconds).

tmux_bench() { tmux -L "$tmux_socket" -f /dev/null "$@"; }

measure_tmux() {
  local master=$1 runs=$2 copy="$work/copy" kind run channel line status
  local -a times_vume=() times_find=()
  # The server outlives each session, so a channel signalled before the
  # bench waits on it is never lost with a server that already quit.
  tmux_bench start-server \; set-option -g exit-empty off \; \
    set-option -g default-size 100x30
  for run in $(seq 1 "$runs"); do
    for kind in vume find; do
      fresh_copy "$master" "$copy"
      tool_command "$kind"
      channel="run-$run-$kind"
      line="$(printf '%q ' "$lib/timed.sh" "$work/time" "${tool[@]}")"
      line+="; tmux -L $(printf '%q' "$tmux_socket") wait-for -S $channel"
      tmux_bench new-session -d -x 100 -y 30 -c "$copy" "$line"
      wait_for "$work" timeout 600 tmux -L "$tmux_socket" wait-for "$channel" ||
        die "$kind did not end in tmux within 600 s"
      read -r seconds status <"$work/time"
      ((status == 0)) || die "$kind ended with status $status in tmux"
      check_left 1x "$kind" "$copy"
      if [[ $kind == vume ]]; then times_vume+=("$seconds"); else times_find+=("$seconds"); fi
    done
  done
  tmux_bench kill-server
  tmux_vume=$(printf '%s\n' "${times_vume[@]}" | median)
  tmux_find=$(printf '%s\n' "${times_find[@]}" | median)
  printf 'time drawn in tmux 100x30, 1x tree, median of %d: vume %.3f s, find %.3f s\n' \
    "$runs" "$tmux_vume" "$tmux_find"
  rm -rf "$copy"
}
