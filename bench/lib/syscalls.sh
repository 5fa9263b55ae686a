# shellcheck shell=bash
# measure_syscalls MASTER: one batch run of each tool under strace on a
# fresh copy of MASTER (no terminal, output to /dev/null); prints each
# tool's total and top calls and vume's calls per directory and per
# deleted file. Sets calls_vume and calls_find.

# strace_totals FILE: "TOTAL" then the top five calls as "name count".
strace_totals() {
  awk '/^-/ { rules++; next }
       rules == 1 && NR > 1 && shown < 5 { top = top sprintf("%s%s %d", shown++ ? ", " : "", $2, $1) }
       $2 == "total" { total = $1 }
       END { print total; print top }' "$1"
}

measure_syscalls() {
  local master=$1 copy="$work/copy" dirs deleted kind status total top
  dirs=$(find "$master" -type d | wc -l)
  deleted=$(find "$master" -type f -iname '*.bak' | wc -l)
  echo "system calls, 1x tree, one batch run each:"
  for kind in vume find; do
    fresh_copy "$master" "$copy"
    tool_command "$kind"
    status=0
    wait_for "$copy" setsid -w strace -f -c -U calls,name -S calls -o "$work/strace" \
      "${tool[@]}" </dev/null >/dev/null || status=$?
    ((status == 0)) || die "$kind ended with status $status under strace"
    check_left 1x "$kind" "$copy"
    { read -r total && read -r top; } < <(strace_totals "$work/strace")
    printf '  %-4s %s calls; top: %s\n' "$kind" "$total" "$top"
    if [[ $kind == vume ]]; then calls_vume=$total; else calls_find=$total; fi
  done
  awk -v c="$calls_vume" -v d="$dirs" -v f="$deleted" 'BEGIN {
    printf "  vume per directory: %.2f (%d directories, the start included)\n", c / d, d
    printf "  vume per deleted file: %.2f (%d files)\n", c / f, f }'
  rm -rf "$copy"
}
