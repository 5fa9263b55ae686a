# bash completion for vume: its switches, and the word that names where to
# start and what to delete, offered only where vume takes it. A directory
# is one below the current directory (where vume starts), reached through
# no symbolic link, hidden directory or mount point; a path from / leads
# into the current directory; an extension comes with its dot, from the
# names of the files here, of any length (in batch mode never
# EXE, COM, SYS or BAT). vume takes one such word.

# The word as the shell hands it to vume: its quotes and backslashes gone.
_vume_dequote() {
  local word=$1 plain="" i
  case $word in
    \'*)
      word=${word#\'}
      printf '%s' "${word%\'}"
      return
      ;;
    \"*)
      word=${word#\"}
      word=${word%\"}
      ;;
  esac
  for ((i = 0; i < ${#word}; i++)); do
    [[ ${word:i:1} == \\ ]] && ((i++))
    plain+=${word:i:1}
  done
  printf '%s' "$plain"
}

# The mount points below the start, as the file system names them.
_vume_mount_points() {
  local start below point IFS=$' \t\n'
  start=$(pwd -P)
  [[ $start == / ]] && below=/ || below=$start/
  [[ -r /proc/self/mountinfo ]] || return
  while read -r _ _ _ _ point _; do
    printf -v point '%b' "$point" # \040 is a blank
    [[ $point == "$below"?* ]] && printf '%s\n' "${point#"$below"}"
  done </proc/self/mountinfo
}

# Whether vume takes the relative path $1 as a start directory: it stays
# below the start, and no level of it is hidden, a link, or a mount point
# (one of the lines of $2). A last level with a leading dot is an
# extension (docs/.old).
_vume_takes_directory() {
  local mounts=$2 level path IFS=/
  local -a levels kept=()
  read -r -a levels <<<"$1"
  [[ ${levels[${#levels[@]} - 1]} == .* ]] && return 1
  for level in "${levels[@]}"; do
    case $level in
      "" | .) ;;
      ..)
        ((${#kept[@]} > 0)) || return 1
        unset 'kept[${#kept[@]}-1]'
        ;;
      .*) return 1 ;;
      *)
        kept+=("$level")
        path="${kept[*]}"
        [[ -L $path ]] && return 1
        [[ $'\n'$mounts$'\n' == *$'\n'"$path"$'\n'* ]] && return 1
        ;;
    esac
  done
  return 0
}

# The directories vume would start in that begin with the relative path
# $1, each printed with $2 before it.
_vume_directories() {
  local typed=$1 shown=$2 found mounts
  mounts=$(_vume_mount_points)
  while IFS= read -r found; do
    _vume_takes_directory "$found" "$mounts" && printf '%s\n' "$shown$found"
  done < <(compgen -d -- "$typed")
}

# A path from / that begins with $1: the start itself, as the shell or the
# file system knows it, or a directory below it.
_vume_absolute() {
  local typed=$1 start below
  for start in "$PWD" "$(pwd -P)"; do
    [[ $start == / ]] && below=/ || below=$start/
    if [[ $typed == "$below"* ]]; then
      _vume_directories "${typed#"$below"}" "$below"
    elif [[ $below == "$typed"* ]]; then
      printf '%s\n' "$start"
    fi
    [[ $PWD == "$(pwd -P)" ]] && break
  done
}

# The extensions of the files here that begin with $1 (".b"); $2 is 1 in
# batch mode.
_vume_extensions() {
  local typed=${1,,} batch=$2 name extension
  local -A seen=()
  while IFS= read -r name; do
    [[ $name == .* || $name != *.* || -L $name || ! -f $name ]] && continue
    extension=${name##*.}
    [[ -n $extension ]] || continue
    [[ $extension == *[[:space:][:cntrl:]:*?]* ]] && continue
    [[ .${extension,,} == "$typed"* ]] || continue
    if ((batch)); then
      case ${extension,,} in exe | com | sys | bat) continue ;; esac
    fi
    [[ -n ${seen[${extension,,}]} ]] && continue
    seen[${extension,,}]=1
    printf '%s\n' ".$extension"
  done < <(compgen -f -- "")
}

_vume() {
  local cur word operand=0 batch=0 ended=0 count=0
  local -a switches=(/b /e '/?' -b -e -n -h --dry-run --trash --jobs --help
    --version --)
  cur=$(_vume_dequote "${COMP_WORDS[COMP_CWORD]}")
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    word=$(_vume_dequote "$word")
    if ((ended)); then
      [[ -n $word ]] && operand=1
      continue
    fi
    # The word after --jobs is its count, whatever it looks like.
    if ((count)); then
      count=0
      continue
    fi
    [[ $word == --jobs ]] && count=1
    case ${word,,} in
      --) ended=1 ;;
      /b | -b | -n | --dry-run) batch=1 ;;
      /e | '/?' | '?' | /h | -*) ;;
      ?*) operand=1 ;;
    esac
  done
  COMPREPLY=()
  # The count --jobs awaits is typed.
  ((count)) && return
  if ((!ended)) && [[ $cur == [-/]* || ($operand == 1 && -z $cur) ]]; then
    for word in "${switches[@]}"; do
      [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
    done
  fi
  # One word names the start and the extension; vume refuses a second.
  ((operand)) && return
  [[ $cur == -* && $ended == 0 ]] && return
  local -a directories=() extensions=()
  case $cur in
    "~"*) ;; # the shell spells a home directory out; type it from /
    /*) mapfile -t directories < <(_vume_absolute "$cur") ;;
    . | .[!./]* | ..[!/]*)
      mapfile -t extensions < <(_vume_extensions "$cur" "$batch")
      ;;
    *) mapfile -t directories < <(_vume_directories "$cur" "") ;;
  esac
  COMPREPLY+=("${extensions[@]}")
  # Directories are quoted as file names are, and end with a slash.
  ((${#directories[@]} > 0)) && compopt -o filenames 2>/dev/null
  COMPREPLY+=("${directories[@]}")
}
complete -F _vume vume
