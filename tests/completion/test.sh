#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shell completions: each file loads in its shell, offers the options
# that --help lists (and no other), completes "vorelta --de" to
# "--decode", and offers any file for a conversion but only MGA.MON
# records (and directories) after -d.
#
#   tests/completion/test.sh VORELTA COMPLETION_DIR
#
# A shell that is not installed is passed over with a note, unless
# VORELTA_COMPLETION_SHELLS names it: then it must be there (CI names all
# three). Exit status 77 when no shell could be tried.
set -uo pipefail

vorelta=$1
dir=$(cd "$2" && pwd)
required=" ${VORELTA_COMPLETION_SHELLS:-} "
failures=0
tried=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The words of a list, sorted, one a line.
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u; }

# Compares two lists of options: what --help lists and what a file offers.
same_options() {
  local name=$1 offered=$2
  if [ "$(sorted <<<"$help_options")" != "$(sorted <<<"$offered")" ]; then
    fail "$name offers '$(sorted <<<"$offered" | tr '\n' ' ')', but --help" \
      "lists '$(sorted <<<"$help_options" | tr '\n' ' ')'"
  fi
}

# Whether the shell is there to be tried; a missing one is fatal only when
# it is required.
have_shell() {
  if command -v "$1" >/dev/null; then
    tried=$((tried + 1))
    return 0
  fi
  if [[ $required == *" $1 "* ]]; then
    fail "$1 is not installed"
  else
    echo "note: $1 is not installed; its completion is not tried"
  fi
  return 1
}

# The options of --help: the first column of its lines that begin with an
# option ("  -d, --decode   ...", "      --strict ...").
help_options=$("$vorelta" --help | sed -n 's/^  \{1,6\}\(-[^ ].*\)/\1/p' |
  sed 's/   .*//' | grep -oE -- '--?[A-Za-z][A-Za-z0-9-]*' | tr '\n' ' ')
[ -n "$help_options" ] || fail "no options found in '$vorelta --help'"

# A directory to complete file names in.
work=$(mktemp -d)
dump=$(mktemp -d)
trap 'rm -rf "$work" "$dump"' EXIT
mkdir "$work/sub"
touch "$work/modes.txt" "$work/old.mon" "$work/MGA.MON"
decode_files=$'MGA.MON\nold.mon\nsub'
all_files=$'MGA.MON\nmodes.txt\nold.mon\nsub'

if have_shell bash; then
  file=$dir/vorelta.bash
  bash -n "$file" || fail "bash cannot parse $file"
  same_options bash "$(sed -n "s/^ *local options='\(.*\)'/\1/p" "$file")"
  # The candidates bash offers for the words given, the last being the one
  # completed, one a line and sorted; with bash-completion loaded first
  # where it is installed, as in an interactive shell.
  complete_bash() {
    (cd "$work" && bash --norc --noprofile -c '
      [ -r /usr/share/bash-completion/bash_completion ] &&
        . /usr/share/bash-completion/bash_completion
      . "$0" || exit 1
      COMP_WORDS=("$@")
      COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"
      COMP_POINT=${#COMP_LINE}
      _vorelta vorelta "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' "$file" "$@")
  }
  [ "$(complete_bash vorelta --de)" = --decode ] ||
    fail "bash completes 'vorelta --de' to '$(complete_bash vorelta --de)'"
  [ "$(complete_bash vorelta --q)" = --quiet ] ||
    fail "bash completes 'vorelta --q' to '$(complete_bash vorelta --q)'"
  [ "$(complete_bash vorelta '')" = "$all_files" ] ||
    fail "bash offers '$(complete_bash vorelta '')' for a timing file"
  for words in "-d" "--decode" "-qd" "--strict -d"; do
    # shellcheck disable=SC2086
    [ "$(complete_bash vorelta $words '')" = "$decode_files" ] ||
      fail "bash offers '$(complete_bash vorelta $words '')' after $words"
  done
  [ "$(complete_bash vorelta -- -d '')" = "$all_files" ] ||
    fail "bash takes -d after -- as an option"
fi

if have_shell zsh; then
  file=$dir/_vorelta
  zsh -n "$file" || fail "zsh cannot parse $file"
  [ "$(head -n 1 "$file")" = "#compdef vorelta" ] ||
    fail "$file does not begin with '#compdef vorelta'"
  same_options zsh "$(grep -oE -- "[{,')*]--?[A-Za-z][A-Za-z0-9-]*" "$file" |
    cut -c2- | tr '\n' ' ')"
  # Loaded as an installed completion: compinit finds it on fpath and
  # binds it to vorelta.
  bound=$(cd "$work" && zsh -f -c '
    fpath=("$1" $fpath)
    autoload -Uz compinit && compinit -u -d "$2" || exit 1
    print -r -- $_comps[vorelta]' zsh "$dir" "$dump/zcompdump")
  [ "$bound" = _vorelta ] || fail "zsh's compinit binds vorelta to '$bound'"
fi

if have_shell fish; then
  file=$dir/vorelta.fish
  fish --no-config -n "$file" || fail "fish cannot parse $file"
  same_options fish "$(sed -n 's/^complete -c vorelta //p' "$file" |
    grep -oE -- '-[sl] [A-Za-z][A-Za-z0-9-]*' |
    sed 's/^-s /-/; s/^-l /--/' | tr '\n' ' ')"
  # The candidates fish offers for a command line, without descriptions.
  complete_fish() {
    (cd "$work" && fish --no-config -c 'source $argv[1]; complete -C$argv[2]' \
      "$file" "$1" | cut -f1 | sed 's:/$::' | sort)
  }
  [ "$(complete_fish 'vorelta --de')" = --decode ] ||
    fail "fish completes 'vorelta --de' to '$(complete_fish 'vorelta --de')'"
  [ "$(complete_fish 'vorelta ')" = "$all_files" ] ||
    fail "fish offers '$(complete_fish 'vorelta ')' for a timing file"
  [ "$(complete_fish 'vorelta -d ')" = "$decode_files" ] ||
    fail "fish offers '$(complete_fish 'vorelta -d ')' after -d"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures completion checks failed" >&2
  exit 1
fi
if [ "$tried" -eq 0 ]; then
  echo "no shell to try the completions in"
  exit 77
fi
echo "the completions of $tried shells load and complete as they should"
