#!/usr/bin/env bash
# A shell's completion for vume, run on a small tree: it offers what each
# case lists, and vume takes every word it offers (run after the words
# before it, in a dry run where the line deletes without asking).
#   check_completion.sh SHELL VUME COMPLETION
# SHELL is bash, zsh or fish; COMPLETION its completion file. Exit status
# 77 when the shell is not installed.
set -euo pipefail
shell=$1
vume=$(realpath "$2")
completion=$(realpath "$3")
command -v "$shell" >/dev/null || {
  echo "$shell is not installed: its completion is not checked"
  exit 77
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$work/start
mkdir -p "$start"/{docs/sub,"My Docs",src.old,.hidden/inner,"g*b"} \
  "$work/outside"
touch "$start"/{a.bak,notes.bak,b.TMP,c.exe,f.b,Makefile,d.html,.e.old}
touch "$start/docs/a.bak" "$start/g.a b"
ln -s docs "$start/link"
ln -s ../outside "$start/away"
cd "$start"

# The words offered for the line "vume WORDS... CURRENT", one a line, with
# the slash a shell adds after a directory left off.
offered() {
  case $shell in
    bash)
      bash --norc --noprofile -c '
        source "$1"
        shift
        COMP_WORDS=(vume "$@")
        COMP_CWORD=$#
        _vume
        [[ ${#COMPREPLY[@]} -eq 0 ]] || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$completion" "$@"
      ;;
    zsh)
      zsh -f -c '
        compadd() {
          while [[ $1 != -- ]]; do shift; done
          shift
          (($#)) && print -rl -- "$@"
        }
        file=$1
        shift
        words=(vume "$@")
        CURRENT=${#words}
        PREFIX=${words[CURRENT]}
        # zsh keeps an opening quote apart from the prefix.
        quote=$'"'"'\x27'"'"'
        [[ $PREFIX == [\"$quote]* ]] && PREFIX=${PREFIX[2,-1]}
        SUFFIX=""
        source "$file"' _ "$completion" "$@"
      ;;
    fish)
      fish --no-config -c '
        source $argv[1]
        set -l words $argv[2..-1]
        set -l current $words[-1]
        set -e words[-1]
        set -l line vume (string escape -- $words) $current
        complete -C (string join " " -- $line) | string replace -r "\t.*" ""
        true' \
        "$completion" "$@"
      ;;
  esac | sed 's|\(.\)/$|\1|' | LC_ALL=C sort
}

# Whether vume takes the line "vume WORDS...": exit status 2 (no such
# directory) and 3 (refused) are what it does with what it does not take.
takes() {
  local -a line=("$@")
  local word
  # --jobs offered last: the line as it stands once its count is typed.
  [[ ${line[-1]} == --jobs ]] && line+=(2)
  for word in "$@"; do
    case ${word,,} in /b | -b | -n | --dry-run) line+=(-n) ;; esac
  done
  local status=0
  NO_COLOR=1 TERM=dumb setsid -w "$vume" "${line[@]}" </dev/null \
    >/dev/null 2>&1 || status=$?
  [[ $status -ne 2 && $status -ne 3 ]]
}

failed=0
# check WORDS... CURRENT :: EXPECTED...
check() {
  local -a words=() expected=()
  while [[ $1 != :: ]]; do
    words+=("$1")
    shift
  done
  shift
  expected=("$@")
  local got want
  got=$(offered "${words[@]}")
  want=$( ((${#expected[@]} == 0)) || printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
  if [[ $got != "$want" ]]; then
    printf '%s: vume %s<TAB> offers:\n%s\nexpected:\n%s\n\n' "$shell" \
      "${words[*]}" "$got" "$want"
    failed=1
  fi
  local candidate
  while IFS= read -r candidate; do
    [[ -n $candidate ]] || continue
    [[ -d $candidate && $candidate != -* ]] && candidate+=/
    if ! takes "${words[@]:0:${#words[@]}-1}" "$candidate"; then
      printf '%s: vume refuses the offered line: vume %s %s\n' "$shell" \
        "${words[*]:0:${#words[@]}-1}" "$candidate"
      failed=1
    fi
  done <<<"$got"
}

dirs=(docs "My Docs" src.old "g*b")
every_switch=(/b /e '/?' -b -e -n -h --dry-run --trash --jobs --help --version
  --)
dash_switches=(-b -e -n -h --dry-run --trash --jobs --help --version --)

# Directories below the start: never a link, a hidden one or one outside.
check "" :: "${dirs[@]}"
check d :: docs
check docs/ :: docs/sub
check docs/s :: docs/sub
check l :: # a link
check a :: # a link that leads outside
check .hidden/ :: # a hidden level
check ./ :: "${dirs[@]/#/./}"
check docs/../ :: "${dirs[@]/#/docs/../}"
check .. ::
check ../ ::
check My :: "My Docs"
check g :: "g*b" # a pattern's character is a name's here
check "'My D" :: "My Docs"
# From /: only into the start.
check / :: /b /e '/?' "$start"
check "${start%/*}/" :: "$start"
check "$start/" :: "${dirs[@]/#/$start/}"
check "$start/s" :: "$start/src.old"
check /etc/ ::
# Extensions, with their dot, of files that are not hidden, of any
# length; batch mode refuses programs.
check . :: .bak .TMP .exe .b .html
check .b :: .bak .b
check .e :: .exe
check /b . :: .bak .TMP .b .html
check -n .e ::
check .h :: .html
check .o :: # only a hidden file has it
# Switches until "--"; one word names the start.
check - :: "${dash_switches[@]}"
check -- :: --dry-run --trash --jobs --help --version --
check --jobs "" :: # its count is typed
check --jobs 2 "" :: "${dirs[@]}"
check /b --jobs 8 . :: .bak .TMP .b .html
check docs "" :: "${every_switch[@]}"
check docs d ::
check -- "" :: "${dirs[@]}"
check -- docs "" ::

# A mount point inside the start is never offered (where a user namespace
# lets the test mount one).
if unshare -rm true 2>/dev/null; then
  mkdir mounted
  export shell completion
  export -f offered
  got=$(unshare -rm bash -c 'mount -t tmpfs none mounted && offered m')
  if [[ -n $got ]]; then
    printf '%s: vume m<TAB> offers the mount point %s\n' "$shell" "$got"
    failed=1
  fi
  rmdir mounted
fi

[[ $failed -eq 0 ]] || exit 1
echo "$shell: the completion offers only what vume takes"
