#!/usr/bin/env bash
# Sets up what the tests need, builds Vume twice (a Release build with
# warnings as errors, as full optimisation brings warnings of its own, then
# under AddressSanitizer and UndefinedBehaviorSanitizer), runs every test in
# both builds, cross-builds vume.exe for Windows and runs its tests under
# Wine, then runs each fuzz target for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

"$(dirname "$0")/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 2)
run_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DVUME_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_build build/ci-plain -DCMAKE_BUILD_TYPE=Release
"$(dirname "$0")/check_package.sh" build/ci-package
run_build build/ci-sanitize -DCMAKE_BUILD_TYPE=Debug -DVUME_SANITIZE=ON
# vume.exe, cross-built for Windows, and its tests under Wine; then the
# zip a Windows user unpacks.
run_build build/ci-windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
"$(dirname "$0")/check_windows_zip.sh" build/ci-windows
"$(dirname "$0")/fuzz.sh" 20
echo "All tests passed."
