# bash completion for vume: its switches, and directories to start in.
_vume() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local switches="/b -b /e -e -n --dry-run --trash -h --help --version --"
  local word
  # After "--" every word is a directory or an extension.
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [[ $word == -- ]]; then
      switches=""
      break
    fi
  done
  COMPREPLY=()
  if [[ -n $switches && ($cur == -* || $cur == /? || $cur == /) ]]; then
    COMPREPLY=($(compgen -W "$switches" -- "$cur"))
  fi
  if [[ $cur != -* || -z $switches ]]; then
    local IFS=$'\n'
    COMPREPLY+=($(compgen -d -- "$cur"))
  fi
}
complete -o filenames -F _vume vume
