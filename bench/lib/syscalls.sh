# shellcheck shell=bash
# measure_syscalls MASTER: one batch run of each tool under strace on a
# fresh copy of MASTER (no terminal, output to /dev/null); prints each
# tool's total and top calls, and vume's calls per directory (opening,
# reading and closing it) and per deleted file (unlinking it, and the
# status calls: subdirectories take none where the file system lists "."
# with the inode its status gives). Sets calls_vume and calls_find.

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
    if [[ $kind == vume ]]; then
      calls_vume=$total
      cp "$work/strace" "$work/strace.vume"
    else
      calls_find=$total
    fi
  done
  awk -v d="$dirs" -v f="$deleted" '
    { count[$2] = $1 }
    END {
      printf "  vume per directory (%d, the start included): openat2 %.2f, getdents64 %.2f, close %.2f\n",
        d, count["openat2"] / d, count["getdents64"] / d, count["close"] / d
      printf "  vume per deleted file (%d): unlinkat %.2f\n", f, count["unlinkat"] / f
      printf "  vume statx: %d, %.2f per deleted file (shown, then right before the unlink)\n",
        count["statx"], count["statx"] / f }' "$work/strace.vume"
  rm -rf "$copy"
}
