#!/usr/bin/env bash
# Makes the zip a Windows user unpacks (cpack -G ZIP in a Windows build
# folder), checks what it holds, and runs the vume.exe it holds under Wine.
#   scripts/check_windows_zip.sh BUILD-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! (cd "$build" && cpack -G ZIP >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log" >&2
  exit 1
fi
version=$(sed -nE 's/^project\(vume VERSION ([0-9.]+).*/\1/p' "$here/CMakeLists.txt")
zip=$build/vume-$version-win64.zip
[[ -f $zip ]] || {
  echo "no $zip" >&2
  exit 1
}
(cd "$work" && cmake -E tar xf "$zip")
for file in vume.exe README.txt vume.txt; do
  [[ -f $work/vume-$version-win64/$file ]] || {
    echo "$zip holds no $file" >&2
    exit 1
  }
done

# The program in the zip, asked for help with its output redirected: the
# banner and the Windows lines in the plain record, status 0.
"$here/tests/windows/wine_run.sh" "$build/wine" \
  "Z:$work/vume-$version-win64/vume.exe" /? >"$work/help.txt"
grep -q "^Vume $version\$" <(tr -d '\r' <"$work/help.txt") &&
  grep -q "^On Windows:\$" <(tr -d '\r' <"$work/help.txt") || {
  echo "vume.exe /? from the zip printed:" >&2
  cat "$work/help.txt" >&2
  exit 1
}
echo "$zip: vume.exe, README.txt and vume.txt; vume.exe /? runs"
