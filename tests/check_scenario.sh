#!/usr/bin/env bash
# Runs a scenario on the virtual PC and compares what the run left with the
# recorded expectation beside it. With UPDATE_EXPECTED=1 it records instead.
#   check_scenario.sh VUME-SIM SCENARIO.scn
set -euo pipefail
runner=$1 scenario=$2
expected=${scenario%.scn}.expected
actual=$("$runner" "$scenario")
if [ "${UPDATE_EXPECTED:-0}" = 1 ]; then
  printf '%s\n' "$actual" >"$expected"
  exit 0
fi
diff -u "$expected" <(printf '%s\n' "$actual")
