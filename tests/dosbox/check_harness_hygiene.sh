#!/usr/bin/env bash
# The harness's own manners, whatever the machine has installed:
# - a missing tool skips a comparison (status 77) and names the tool;
# - mkfs.fat is found off PATH, in an sbin folder;
# - no run leaves its vume-dosbox-* folder behind, whether the comparison
#   found a difference or the harness failed.
#   check_harness_hygiene.sh HARNESS SCENARIO VUME.COM HELPER-DIRECTORY
set -u
harness=$1 scenario=$2 vume=$3 helpers=$4
skipped=77
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

output=$(PATH=/nonexistent "$harness" "$scenario" "$vume" "$helpers")
status=$?
[ "$status" -eq "$skipped" ] || fail "without dosbox on PATH: status $status, not $skipped"
grep -q "dosbox not found" <<<"$output" || fail "without dosbox the reason is missing: $output"

temporary=$(mktemp -d)
trap 'rm -rf "$temporary"' EXIT
# PATH without its sbin folders, where mkfs.fat usually is.
path_without_sbin=$(tr : '\n' <<<"$PATH" | grep -v sbin | paste -sd:)

# A program that is not Vume (KEYS.COM refuses the command tail and ends)
# must make the comparison differ, and the work folder must still go.
output=$(TMPDIR=$temporary PATH=$path_without_sbin \
  "$harness" "$scenario" "$helpers/KEYS.COM" "$helpers")
status=$?
if [ "$status" -eq "$skipped" ]; then
  echo "$output"
  if grep -q "mkfs.fat not found" <<<"$output"; then
    for folder in /usr/local/sbin /usr/sbin /sbin; do
      [ -x "$folder/mkfs.fat" ] &&
        fail "mkfs.fat is in $folder, but the harness did not look there"
    done
  fi
  [ "$failures" -eq 0 ] && exit "$skipped"
  exit 1
fi
[ "$status" -eq 1 ] || fail "a wrong program: status $status, not 1: $output"
[ -z "$(ls -A "$temporary")" ] || fail "a differing run left $(ls "$temporary")"

# A harness error (no such VUME.COM) after the work folder was made.
TMPDIR=$temporary "$harness" "$scenario" "$temporary/NONE.COM" "$helpers" >/dev/null 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a missing VUME.COM: status $status, not 2"
[ -z "$(ls -A "$temporary")" ] || fail "a failed run left $(ls "$temporary")"

[ "$failures" -eq 0 ] && echo "harness skips and cleans up as it should"
exit $((failures > 0))
