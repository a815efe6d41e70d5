#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Modelines come back as they were written: the modelines of cvt (Debian's
# xcvt) over a grid of sizes and rates, normal, reduced blanking and
# interlaced, and interlaced frames with odd porches and doublescan modes
# written by hand, through --from modeline --to modeline; every clock,
# count and flag the same.
#   modeline_round_trip.sh VORELTA
# Exit status 77 (skipped) where cvt is not installed.
set -euo pipefail
vorelta=$1
command -v cvt >/dev/null || { echo "cvt is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  for size in "640 480" "800 600" "1024 768" "1280 720" "1280 1024" \
      "1366 768" "1600 900" "1920 1080" "1920 1200" "2560 1440" \
      "3840 2160" "720 576"; do
    for rate in 50 60 75 85 120; do
      # shellcheck disable=SC2086
      cvt $size $rate | grep '^Modeline'
      # shellcheck disable=SC2086
      cvt -i $size $rate | grep '^Modeline'
      # cvt gives reduced blanking only at multiples of 60 Hz.
      if [ $((rate % 60)) -eq 0 ]; then
        # shellcheck disable=SC2086
        cvt -r $size $rate | grep '^Modeline'
      fi
    done
  done
  cat <<'MODELINES'
Modeline "odd_porches" 74.25 1920 2008 2052 2200 1080 1083 1088 1125 interlace +hsync +vsync
Modeline "even_total" 74.25 1920 2008 2052 2200 1080 1084 1094 1124 interlace -hsync -vsync
Modeline "320x240" 12.588 320 336 384 400 240 245 246 262 doublescan
Modeline "320x200" 12.5875 320 336 384 400 200 204 206 225 doublescan -hsync +vsync
Modeline "both" 27.000001 1440 1478 1602 1716 480 489 495 525 interlace doublescan
Modeline "composite" 25.175 640 656 752 800 480 490 492 525 +csync
MODELINES
} >"$work/in.conf"

"$vorelta" -q --from modeline --to modeline "$work/in.conf" \
  >"$work/out.conf" 2>"$work/err"

# Each modeline as its numbers and its flags: the clock to the Hz, the
# counts, the flags in lower case and in one order.
normalize() {
  grep '^Modeline' "$1" | awk '{
    line = sprintf("%s %.6f", $2, $3)
    for (i = 4; i <= 11; i++) line = line " " $i
    flags = ""
    n = 0
    for (i = 12; i <= NF; i++) set[++n] = tolower($i)
    # A few flags: sorted by insertion.
    for (i = 2; i <= n; i++) {
      v = set[i]; j = i - 1
      while (j > 0 && set[j] > v) { set[j + 1] = set[j]; j-- }
      set[j + 1] = v
    }
    for (i = 1; i <= n; i++) flags = flags " " set[i]
    print line flags
  }'
}
normalize "$work/in.conf" >"$work/in.modes"
normalize "$work/out.conf" >"$work/out.modes"
modes=$(wc -l <"$work/in.modes")
if ! diff "$work/in.modes" "$work/out.modes"; then
  echo "modelines that did not come back the same (of $modes)" >&2
  cat "$work/err" >&2
  exit 1
fi
echo "$modes modelines came back with the same numbers and flags"
