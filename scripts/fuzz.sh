#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a
# bounded time, starting from its seeds in tests/fuzz/corpus. Inputs found
# on the way go to build/fuzz/corpus, never into the repository.
#   scripts/fuzz.sh [SECONDS]    (per target, 20 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped (install clang)"
  exit 0
fi
CXX=clang++ cmake -S tests/fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$(nproc 2>/dev/null || echo 2)"

# Trees a target makes for its inputs; a fault leaves them behind.
export TMPDIR=$PWD/build/fuzz/tmp
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  corpus=build/fuzz/corpus/$name
  rm -rf "$TMPDIR"
  mkdir -p "$corpus" "$TMPDIR"
  log=build/fuzz/$name.log
  if ! "build/fuzz/${name}_fuzz" -max_total_time="$seconds" \
      -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" \
      "$corpus" "$seeds" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzzing $name found a fault; the input is in build/fuzz/$name-*"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzzed $name for $seconds s: $runs inputs, no fault"
done
