#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CVT reduced blanking version 3 over a grid of sizes and rates against
# edid-decode --cvt rb=3, with its options (hblank=, vblank=, early-vsync)
# on part of the grid, through --mode and --to modeline. The counts must be
# the same; where the clocks differ, the difference must be one of:
#   quarter  edid-decode's clock rounded up to 0.25 MHz, where ours is the
#            exact rate x lines x pixels rounded up to the kHz (older
#            edid-decodes round version 3 in version 1's steps);
#   porch    with early-vsync, edid-decode's front porch of 0 lines and one
#            line more of back porch, where ours keeps the least front
#            porch of reduced blanking, 1 line (as newer edid-decodes do).
# Anything else fails. Prints how many modes agree and how many differ so
# (a mode may differ in both ways).
#   cvt_rb3_grid.sh VORELTA
# Exit status 77 (skipped) where edid-decode, or its rb=3, is missing.
set -euo pipefail
vorelta=$1
command -v edid-decode >/dev/null || { echo "edid-decode is not installed"; exit 77; }
edid-decode --cvt w=1920,h=1080,fps=60,rb=3 2>/dev/null | grep -q RBv3 ||
  { echo "this edid-decode has no rb=3"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sizes of the common aspect ratios, widths in whole cells, and rates up to
# those of adaptive-sync panels; the options at 60 Hz.
for width in $(seq 640 128 5120); do
  for aspect in "4 3" "16 9" "16 10" "5 4" "64 27"; do
    set -- $aspect
    [ $((width * $2 % $1)) -eq 0 ] || continue
    height=$((width * $2 / $1))
    for rate in 30 48 60 100 144 240; do echo "$width $height $rate"; done
    for option in hblank=160 hblank=200 vblank=500 vblank=705 \
                  early-vsync "vblank=600 early-vsync"; do
      echo "$width $height 60 $option"
    done
  done
done >"$work/grid"

args=()
while read -r width height rate options; do
  args+=(--mode "${width}x${height}@$rate rb3${options:+ $options}")
  peer="w=$width,h=$height,fps=$rate,rb=3"
  for option in $options; do peer+=",$option"; done
  # "CVT: 1920x1080 60.081008 Hz 16:9 66.750 kHz 133.500000 MHz (RBv3)",
  # then the porches and syncs.
  edid-decode --cvt "$peer" 2>/dev/null | awk '
    /^CVT:/ { for (i = 1; i <= NF; i++) if ($i == "MHz") clock = $(i - 1) }
    /Hfront/ { hf = $2; hs = $4; hb = $6 }
    /Vfront/ { vf = $2; vs = $4; vb = $6 }
    END { printf "%.3f %d %d %d %d %d %d\n", clock, hf, hs, hb, vf, vs, vb }'
done <"$work/grid" >"$work/peer"
"$vorelta" -q --to modeline "${args[@]}" 2>"$work/err" </dev/null |
  grep '^Modeline' | sed 's/^Modeline "[^"]*" *//' | awk '
    { printf "%.3f %d %d %d %d %d %d %d %d\n", $1, $3 - $2, $4 - $3,
        $5 - $4, $7 - $6, $8 - $7, $9 - $8, $5, $9 }' >"$work/ours" ||
  { cat "$work/err"; exit 1; }
[ "$(wc -l <"$work/ours")" -eq "$(wc -l <"$work/grid")" ] ||
  { echo "vorelta formed $(wc -l <"$work/ours") of $(wc -l <"$work/grid") modes"; cat "$work/err"; exit 1; }

paste -d'|' "$work/grid" "$work/peer" "$work/ours" | awk -F'|' '
  function ceilDiv(a, b) { return a % b == 0 ? a / b : (a - a % b) / b + 1 }
  {
    split($2, p, " "); split($3, o, " "); split($1, g, " ")
    counts = 1
    for (i = 2; i <= 7; i++) counts = counts && p[i] == o[i]
    if (!counts && $1 ~ /early-vsync/ && p[5] == 0 && o[5] == 1 &&
        p[7] == o[7] + 1 && p[6] == o[6]) {
      porch++; p[5] = 1; p[7]--; counts = 1
      for (i = 2; i <= 7; i++) counts = counts && p[i] == o[i]
      if (counts && p[1] == o[1]) next
    }
    if (!counts) { print "unexplained: " $1 ": edid-decode " $2 " ours " $3; failed++; next }
    if (p[1] == o[1]) { same++; next }
    # rate x lines x pixels in Hz, an integer at these whole rates.
    hz = g[3] * o[9] * o[8]
    # The clocks are printed to the kHz: made whole before they are compared.
    ours = int(o[1] * 1000 + 0.5); peers = int(p[1] * 4 + 0.5)
    if (ours == ceilDiv(hz, 1000) && peers == ceilDiv(hz, 250000)) { quarter++; next }
    print "unexplained clock: " $1 ": edid-decode " $2 " ours " $3; failed++
  }
  END {
    printf "%d modes the same as edid-decode; quarter %d; porch %d\n", same, quarter, porch
    exit failed > 0
  }'
