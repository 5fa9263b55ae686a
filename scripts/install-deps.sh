#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Needs root to install; without it, only reports what is missing.
set -euo pipefail

# libclang-rt-dev holds clang's libFuzzer and sanitizer runtimes, only
# recommended by clang and so not brought in below. vume.exe is built by
# mingw-w64 (the POSIX thread model) and tested under Wine (wine64).
packages=(cmake g++ make binutils libgtest-dev libgmock-dev libbenchmark-dev
          dosbox tmux mtools dosfstools time clang-format clang libclang-rt-dev
          dpkg-dev man-db gzip bindfs strace g++-mingw-w64-x86-64-posix wine64
          lintian zsh fish)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages (install them as root): ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
