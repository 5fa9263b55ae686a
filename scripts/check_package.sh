#!/usr/bin/env bash
# Builds the Debian package as the README does (cpack -G DEB, in a build
# folder of the default configuration unless it is given one), has lintian
# check it and the debug symbols' package that comes with a build with
# debug information, and uses what it holds, unpacked into a temporary root
# as dpkg would install it: the program, its manual page, its copyright
# and changelog, and each shell's completion. Fails on any error or
# warning of lintian.
#   scripts/check_package.sh [BUILD-DIR]     (build/package by default)
# A BUILD-DIR that does not exist yet is made, and then the package must
# have built nothing but what it holds.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source/build/package}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fresh=0
[[ -e $build/CMakeCache.txt ]] || fresh=1
cmake -S "$source" -B "$build" -DVUME_WERROR=ON >"$root/cmake.log" 2>&1 || {
  cat "$root/cmake.log" >&2
  exit 1
}
rm -f "$build"/vume_*.deb "$build"/vume-dbgsym_*.ddeb
started=$(date +%s)
if ! (cd "$build" && cpack -G DEB >"$root/cpack.log" 2>&1); then
  cat "$root/cpack.log" >&2
  exit 1
fi
took=$(($(date +%s) - started))
package=$(realpath "$build"/vume_*.deb)
# The debug symbols' package, which a build with debug information makes.
symbols=$(realpath -e "$build"/vume-dbgsym_*.ddeb 2>/dev/null || true)
checked=("$package")
[[ -z $symbols ]] || checked+=("$symbols")

fail() {
  echo "the package: $*" >&2
  exit 1
}

# Only what the package holds was built: no test, no VUME.COM.
if ((fresh)); then
  for other in src/platform/dos/VUME.COM src/platform/sim/vume-sim \
    tests/vume_tests; do
    [[ ! -e $build/$other ]] || fail "cpack built $other, which it does not hold"
  done
fi

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ -z $symbols && $type != Release && $type != MinSizeRel ]]; then
  fail "a $type build made no vume-dbgsym"
fi
lintian --fail-on error,warning --display-info "${checked[@]}" ||
  fail "lintian reports the above"

field() { dpkg-deb --field "$package" "$1"; }
[[ $(field Section) == utils ]] || fail "section $(field Section), not utils"
[[ $(field Recommends) == bash-completion ]] ||
  fail "recommends '$(field Recommends)', not bash-completion"
# apt takes it: its dependencies are met (a simulation; nothing installed).
apt-get install --simulate "$package" >"$root/apt.log" 2>&1 || {
  cat "$root/apt.log" >&2
  fail "apt would not install it"
}

dpkg -x "$package" "$root"
vume=$root/usr/bin/vume
version=$("$vume" --version)
[[ $version == "vume $(field Version)" ]] ||
  fail "vume --version says '$version', not 'vume $(field Version)'"
readelf --sections "$vume" | grep -q '\.symtab' && fail "usr/bin/vume is not stripped"

# The page renders without a warning from the formatter.
page=$root/usr/share/man/man1/vume.1.gz
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man -l warns about the page: $warnings"
MANWIDTH=80 man -l "$page" | grep -q 'vume' || fail "man -l shows no page"

# The copyright is the banner's; the changelog's entry is this version's.
doc=$root/usr/share/doc/vume
banner=$("$vume" --help </dev/null | grep -m 1 '^Copyright')
grep -qxF "$banner" "$doc/copyright" ||
  fail "the copyright file does not say '$banner'"
gzip -dc "$doc/changelog.gz" >"$root/changelog"
logged=$(dpkg-parsechangelog -l "$root/changelog" -S Version)
[[ $logged == "$(field Version)" ]] ||
  fail "the changelog's last entry is $logged, not $(field Version)"

# Each shell finds its completion where the package puts it, and the
# completion offers only what the packaged vume takes.
completions=(
  "bash usr/share/bash-completion/completions/vume"
  "zsh usr/share/zsh/vendor-completions/_vume"
  "fish usr/share/fish/vendor_completions.d/vume.fish"
)
for completion in "${completions[@]}"; do
  read -r shell file <<<"$completion"
  status=0
  "$source/tests/completion/check_completion.sh" "$shell" "$vume" \
    "$root/$file" || status=$?
  [[ $status -eq 0 || $status -eq 77 ]] || fail "the $shell completion fails"
done

echo "package $(basename "$package")${symbols:+ and $(basename "$symbols")}," \
  "built in ${took} s: lintian reports nothing; vume, man, copyright," \
  "changelog and completions work"
