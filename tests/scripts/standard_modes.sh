#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every mode of the standards' tables through --mode: each DMT ID, each
# VIC and each HDMI VIC gives its modeline, and the modelines come back
# through --from modeline --to modeline as they were written; GTF and
# CVT's three blankings over a grid of 100 sizes and 6 rates give a mode
# each.
#   standard_modes.sh VORELTA
set -euo pipefail
vorelta=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

args=()
for id in $(seq 1 88); do args+=(--mode "$(printf 'dmt 0x%02X' "$id")"); done
for vic in $(seq 1 127) $(seq 193 219); do args+=(--mode "vic $vic"); done
for vic in 1 2 3 4; do args+=(--mode "hdmi-vic $vic"); done
"$vorelta" -q --to modeline "${args[@]}" >"$work/tables.conf" \
  2>"$work/err" </dev/null
modes=$(grep -c '^Modeline' "$work/tables.conf")
[ "$modes" -eq $((88 + 154 + 4)) ] ||
  { echo "the tables gave $modes modelines, not 246" >&2; exit 1; }
"$vorelta" -q --from modeline --to modeline "$work/tables.conf" \
  >"$work/back.conf" 2>"$work/err" </dev/null
cmp "$work/tables.conf" "$work/back.conf" ||
  { diff "$work/tables.conf" "$work/back.conf" | head; exit 1; }
echo "$modes modes of DMT, CTA-861 and HDMI come back through modelines"

# 100 sizes of 16:9, at 6 rates, by each formula: GTF's blanking goes
# below nothing for small sizes at low rates, so its rates start at 60.
: >"$work/grid"
for width in $(seq 640 32 3808); do
  echo "$width $((width * 9 / 16))"
done | head -n 100 >"$work/sizes"
formulas=("" rb rb2 gtf)
for formula in "${formulas[@]}"; do
  args=()
  while read -r width height; do
    rates="24 50 60 75 120 144"
    [ "$formula" = gtf ] && rates="60 75 85 100 120 144"
    for rate in $rates; do
      args+=(--mode "${width}x${height}@$rate${formula:+ $formula}")
    done
  done <"$work/sizes"
  "$vorelta" -q --to list "${args[@]}" >"$work/list" 2>"$work/err" \
    </dev/null ||
    { echo "${formula:-cvt}: a mode of the grid was not formed" >&2; exit 1; }
  [ "$(wc -l <"$work/list")" -eq 600 ] ||
    { echo "${formula:-cvt}: not 600 modes" >&2; exit 1; }
done
echo "600 modes of the grid by each of CVT, CVT-RB, CVT-RB2 and GTF"
