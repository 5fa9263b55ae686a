#!/usr/bin/env bash
# Builds the Debian package in a build folder, unpacks it into a temporary
# root as dpkg would install it, and uses what it holds: the program, its
# manual page and its bash completion.
#   scripts/check_package.sh BUILD-DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

if ! (cd "$build" && cpack -G DEB >"$root/cpack.log" 2>&1); then
  cat "$root/cpack.log" >&2
  exit 1
fi
package=$(ls -t "$build"/vume_*.deb | head -n 1)
dpkg-deb --field "$package" Section | grep -qx utils
dpkg -x "$package" "$root"

version=$("$root/usr/bin/vume" --version)
expected="vume $(dpkg-deb --field "$package" Version)"
[[ $version == "$expected" ]] || {
  echo "the packaged vume --version says '$version', not '$expected'" >&2
  exit 1
}

# The page renders without a warning from the formatter.
warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/vume.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || {
  echo "man -l warns about the packaged page: $warnings" >&2
  exit 1
}
MANWIDTH=80 man -l "$root/usr/share/man/man1/vume.1.gz" | grep -q 'vume'

# The completion offers the switches and the directories.
mkdir "$root/work" "$root/work/docs"
replies=$(cd "$root/work" && bash -c '
  source "$1"
  COMP_WORDS=(vume --)
  COMP_CWORD=1
  _vume
  echo "${COMPREPLY[*]}"
  COMP_WORDS=(vume d)
  _vume
  echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/vume")
[[ $replies == $'--dry-run --trash --help --version --\ndocs' ]] || {
  echo "the packaged completion offers: $replies" >&2
  exit 1
}
echo "package $(basename "$package"): vume --version, man -l and completion work"
