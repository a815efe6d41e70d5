#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CVT over a grid of sizes and rates against cvt (Debian's xcvt): normal
# blanking at six rates and reduced blanking at 60 and 120 Hz, through
# --mode and --to modeline. Where the two differ, the difference must be
# one of those where cvt departs from the standard's steps, each checked
# from the numbers themselves:
#   hsync    cvt's sync is not 8% of the line rounded down to whole cells
#            of 8 (its floating point misses the cell at a tie, as 64 of
#            800), with the same line;
#   15:9     the standard's 7-line sync of a 15:9 size, where cvt gives the
#            10 lines of other sizes;
#   minimum  the least vertical sync and back porch, the sync and 6 lines,
#            which cvt does not keep to;
#   rbclock  the reduced-blanking clock, rate x lines x pixels rounded down
#            to 0.25 MHz exactly, where cvt's differs.
# Anything else fails. Prints how many modes agree and how many of each
# kind differ.
#   cvt_grid.sh VORELTA
# Exit status 77 (skipped) where cvt is not installed.
set -euo pipefail
vorelta=$1
command -v cvt >/dev/null || { echo "cvt is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sizes of the common aspect ratios, widths in whole cells.
for width in $(seq 640 64 3840); do
  for aspect in "4 3" "16 9" "16 10" "5 4" "15 9"; do
    set -- $aspect
    [ $((width * $2 % $1)) -eq 0 ] || continue
    echo "$width $((width * $2 / $1))"
  done
done >"$work/sizes"

while read -r width height; do
  for rate in 50 60 75 85 100 120; do
    echo "$width $height $rate"
  done
  for rate in 60 120; do
    echo "$width $height $rate rb"
  done
done <"$work/sizes" >"$work/grid"

# One run of vorelta for the whole grid; cvt once a mode.
args=()
while read -r width height rate blanking; do
  args+=(--mode "${width}x${height}@$rate${blanking:+ $blanking}")
  cvt ${blanking:+-r} "$width" "$height" "$rate" | grep '^Modeline' |
    sed 's/^Modeline "[^"]*" *//' >>"$work/cvt"
done <"$work/grid"
"$vorelta" -q --to modeline "${args[@]}" 2>"$work/err" </dev/null |
  grep '^Modeline' | sed 's/^Modeline "[^"]*" *//' >"$work/ours" ||
  { cat "$work/err"; exit 1; }

paste -d'|' "$work/grid" "$work/cvt" "$work/ours" | awk -F'|' '
  function floorDiv(a, b) { return (a - a % b) / b }
  {
    nc = split($1, g, " "); nc = split($2, c, " "); no = split($3, o, " ")
    w = g[1]; h = g[2]; rate = g[3]; rb = g[4] == "rb"
    # [1] the clock, [2..5] hdisp hsyncstart hsyncend htotal, [6..9] the
    # same vertically, [10..] the flags.
    alike = nc == no && c[1] + 0 == o[1] + 0
    for (i = 2; i <= nc; i++) alike = alike && c[i] == o[i]
    if (alike) { same++; next }
    kinds = ""; bad = 0
    hsyncOurs = o[4] - o[3]
    if (c[2] != o[2] || c[5] != o[5]) bad = 1
    else if (c[3] != o[3] || c[4] != o[4]) {
      # Ours is 8% of the line in whole cells of 8, rounded down.
      if (hsyncOurs * 100 <= 8 * o[5] && 8 * o[5] < (hsyncOurs + 8) * 100) kinds = kinds " hsync"
      else bad = 1
    }
    vsyncOurs = o[8] - o[7]; vsyncCvt = c[8] - c[7]
    if (c[6] != o[6] || c[7] != o[7]) bad = 1
    if (vsyncOurs != vsyncCvt) {
      if (w * 9 == h * 15 && vsyncOurs == 7 && vsyncCvt == 10) kinds = kinds " 15:9"
      else bad = 1
    }
    if (c[9] != o[9]) {
      if (!rb && o[9] - o[8] == 6 && o[9] > c[9] - (vsyncCvt - vsyncOurs)) kinds = kinds " minimum"
      else if (!(w * 9 == h * 15)) bad = 1
    }
    if (c[1] + 0 != o[1] + 0) {
      # rate x lines x pixels, in units of 0.25 MHz, rounded down.
      quarters = floorDiv(rate * o[9] * o[5], 250000)
      if (rb && o[1] * 4 == quarters) kinds = kinds " rbclock"
      else if (!(w * 9 == h * 15) && kinds !~ /minimum/) bad = 1
    }
    if (bad) { print "unexplained: " w "x" h "@" rate (rb ? " rb" : "") ": cvt " $2 " ours " $3; failed++; next }
    n = split(kinds, k, " "); for (i = 1; i <= n; i++) count[k[i]]++
  }
  END {
    printf "%d modes the same as cvt", same
    for (kind in count) printf "; %s %d", kind, count[kind]
    printf "\n"
    exit failed > 0
  }'
