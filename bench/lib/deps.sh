# shellcheck shell=bash
# ensure_tools: installs the Debian packages the bench runs when missing
# (as root; apt-get update only when a first install fails).
ensure_tools() {
  local -A package_of=([strace]=strace [bindfs]=bindfs [tmux]=tmux
    [/usr/bin/time]=time [fusermount]=fuse3 [setsid]=util-linux [bfs]=bfs
    [fdfind]=fd-find)
  local name missing=()
  for name in "${!package_of[@]}"; do
    command -v "$name" >/dev/null || missing+=("${package_of[$name]}")
  done
  ((${#missing[@]} == 0)) && return 0
  [[ $(id -u) == 0 ]] || die "missing packages (install them as root): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
}
