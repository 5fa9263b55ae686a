#!/usr/bin/env bash
# timed.sh OUT COMMAND...: runs COMMAND and writes "SECONDS STATUS" to OUT,
# the wall time from just before its start to its end with microseconds.
# Used alike for both tools, in and out of tmux, so the timing's own cost
# is the same for both.
start=$EPOCHREALTIME
status=0
"${@:2}" || status=$?
end=$EPOCHREALTIME
# EPOCHREALTIME follows the locale's decimal point.
awk -v s="${start/,/.}" -v e="${end/,/.}" -v st="$status" \
  'BEGIN { printf "%.6f %d\n", e - s, st }' >"$1"
