#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a deterministic sample of EDIDs out of a git directory of EDID
# reports laid out as the public linuxhw/EDID collection is (one text file
# a monitor, its EDID as a hex dump under "edid-decode (hex):" or
# "EDID (hex):") and writes each distinct EDID as raw bytes into OUT_DIR.
#
#   bench/edid_corpus.sh GIT_DIR OUT_DIR [STEP]
#
# The files of the newest commit are sorted by path (C collation) and every
# STEP-th one (default 80, from the first) is read; a dump that is not a
# whole number of 128-byte blocks is skipped, and an EDID met before (the
# same bytes) is kept once, under its first path. OUT_DIR/index lists
# "NAME PATH" for each file written; NAME is the path's last two
# components joined by '-'. The collection itself stays where it is: keep
# OUT_DIR out of the source tree.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 GIT_DIR OUT_DIR [STEP]" >&2
  exit 1
fi
gitDir=$1 out=$2 step=${3:-80}
mkdir -p "$out"
: >"$out/index"
declare -A seen=()
kept=0 skipped=0 same=0
while IFS= read -r path; do
  hex=$(git --git-dir="$gitDir" show "HEAD:$path" | awk '
    /^(edid-decode|EDID) \(hex\):/ { on = 1; next }
    on && /^[[:space:]]*$/ { next }
    on && /^[[:space:]]*[0-9a-fA-F][0-9a-fA-F ]*[[:space:]]*$/ { gsub(/[[:space:]]/, ""); printf "%s", $0; got = 1; next }
    on { exit }')
  if ((${#hex} == 0 || ${#hex} % 256 != 0)); then
    skipped=$((skipped + 1))
    continue
  fi
  hex=${hex,,}
  sum=$(printf '%s' "$hex" | sha1sum | cut -c1-40)
  if [[ -n ${seen[$sum]:-} ]]; then
    same=$((same + 1))
    continue
  fi
  seen[$sum]=1
  name=$(printf '%s' "$path" | awk -F/ '{ n = $(NF-1) "-" $NF; gsub(/[^A-Za-z0-9._-]/, "_", n); print n }')
  printf '%s' "$hex" | xxd -r -p >"$out/$name.bin"
  printf '%s %s\n' "$name" "$path" >>"$out/index"
  kept=$((kept + 1))
done < <(git --git-dir="$gitDir" ls-tree -r --name-only HEAD |
  grep -E '^(Analog|Digital)/' | LC_ALL=C sort | awk -v s="$step" '(NR - 1) % s == 0')
echo "$kept EDIDs written to $out ($skipped dumps not read, $same repeated)" >&2
