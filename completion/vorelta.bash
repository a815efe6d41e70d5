# SPDX-License-Identifier: MIT
# bash completion for vorelta: the options of --help, and file names for
# FILE: any file for a conversion (timing files have no fixed extension),
# MGA.MON records (*.mon, MGA.MON) with -d.

# Whether the words before the one being completed ask for decoding.
_vorelta_decoding() {
  local word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case $word in
      --) return 1 ;;
      --decode) return 0 ;;
      --*) ;;
      -*d*) return 0 ;;
    esac
  done
  return 1
}

# Whether "--" stands before the word being completed: no option after it.
_vorelta_options_ended() {
  local word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == -- ]] && return 0
  done
  return 1
}

_vorelta() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD-1]}
  local options='-d --decode -o --output -a --append --from --to --mode --pick -q --quiet --strict --snap -h --help --version'
  COMPREPLY=()
  # The FILE of -o or -a: any file.
  case $prev in
    --from|--to)
      mapfile -t COMPREPLY < <(compgen -W 'timing mon edid modeline mode list' -- "$cur")
      return 0 ;;
    -o|--output|-a|--append)
      local IFS=$'\n'
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      compopt -o filenames 2>/dev/null
      return 0 ;;
  esac
  if [[ $cur == -* ]] && ! _vorelta_options_ended; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  # With -d the files that may hold MGA.MON records, and directories to go
  # on into; otherwise any file.
  local IFS=$'\n'
  if _vorelta_decoding; then
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"
      compgen -f -X '!*.[mM][oO][nN]' -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  compopt -o filenames 2>/dev/null
  return 0
}

complete -F _vorelta vorelta
