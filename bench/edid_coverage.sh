#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures how many of the timings an EDID names vorelta converts, with
# edid-decode as the yardstick, over a directory of EDIDs.
#
#   bench/edid_coverage.sh [OPTION]... VORELTA EDID_DIR
#
#   --time N      also time vorelta against edid-decode on the first N
#                 files (default 1000; 0 times nothing)
#   --examples N  example EDIDs shown for each kind of difference (default 3)
#   --keep DIR    keep the outputs of both programs in DIR
#
# For each file of EDID_DIR (sorted by name) it runs
#
#   edid-decode -s -L -X FILE                   every timing as a modeline
#   VORELTA -q --from edid --to modeline FILE
#
# and compares the two sets of modelines. A timing edid-decode lists is
# converted the same when vorelta wrote a mode with the same eight counts,
# the same sync polarities and interlace, and a clock at most 1 kHz away.
# The counts are compared as X modelines count them: edid-decode writes an
# interlaced mode with the frame's active lines but one field's porches
# and sync, and a total of a field plus one (1920x1080i: 1080 1082 1087
# 1103), so those become frame counts (1080 1084 1094 1125) first; a mode
# it writes with an HSync flag and no VSync flag (a digital composite sync)
# is taken as +csync or -csync. A timing not converted the same is put in
# the first kind that fits:
#
#   polarity   a mode with the same counts and clock, other polarities
#   clock      a mode with the same counts, a clock more than 1 kHz away
#   interlace  an interlaced timing with an interlaced mode (or one of half
#              the lines) of the same horizontal counts and clock but
#              other vertical counts
#   counts     a mode of the same size and interlace and a rate within 1 %
#              (the size and rate are the same, the counts not)
#   missing    none of these
#
# where for clock, interlace and counts only the modes of vorelta that are
# the same as no timing of edid-decode are looked at (a 1280x720 detailed
# timing at 75 MHz is not VIC 4 with another clock when it is the same as
# a detailed timing edid-decode lists). A mode of vorelta that is the same
# as no timing of edid-decode and was looked at for none is counted as one
# vorelta adds. A timing listed twice in one EDID (a DMT code and a
# detailed timing, say)
# counts once; the table by source counts each listing, under the name
# edid-decode gives its source. An EDID that edid-decode names no timing of
# is read but adds nothing to the shares.
#
# The timing runs each program on the same file in turn, the order
# swapped from one file to the next, with the output to /dev/null, and
# runs `VORELTA --version` and `edid-decode --version` as often,
# interleaved the same way; the time beyond starting a process is each
# program's total less its trivial runs', and the ratio is vorelta's over
# edid-decode's; the same ratio of the medians a file, less the median
# trivial run, is steadier on a loaded machine. Run it on idle cores
# (taskset -c 2-14 bench/...).
#
# Environment: JOBS (default nproc) runs at once for the comparison;
# EDID_DECODE (default edid-decode) the program to compare with.
#
# Exit status: 0 when the measurement ran, 1 on a usage error.
set -euo pipefail

usage() {
  sed -n '3,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
}

timeFiles=1000 examples=3 keep=
while [[ $# -gt 0 ]]; do
  case $1 in
  --time) timeFiles=${2:?--time takes a number}; shift 2 ;;
  --examples) examples=${2:?--examples takes a number}; shift 2 ;;
  --keep) keep=${2:?--keep takes a directory}; shift 2 ;;
  -h | --help) usage; exit 0 ;;
  --) shift; break ;;
  -*) echo "$0: unknown option $1" >&2; exit 1 ;;
  *) break ;;
  esac
done
if [[ $# -ne 2 ]]; then
  echo "usage: $0 [--time N] [--examples N] [--keep DIR] VORELTA EDID_DIR" >&2
  exit 1
fi
vorelta=$1 edidDir=$2
edidDecode=${EDID_DECODE:-edid-decode}
jobs=${JOBS:-$(nproc)}
for n in "$timeFiles" "$examples" "$jobs"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "$0: $n is not a number" >&2; exit 1; }
done
[[ -x $vorelta ]] || { echo "$0: $vorelta is not a program" >&2; exit 1; }
[[ -d $edidDir ]] || { echo "$0: $edidDir is not a directory" >&2; exit 1; }
command -v "$edidDecode" >/dev/null ||
  { echo "$0: $edidDecode not found (Debian: edid-decode)" >&2; exit 1; }

if [[ -n $keep ]]; then
  mkdir -p "$keep"
  work=$keep
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/edid-coverage.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/runs"

mapfile -t files < <(find "$edidDir" -maxdepth 1 -type f ! -name index \
  ! -name '.*' -printf '%f\n' | LC_ALL=C sort)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "$0: no files in $edidDir" >&2
  exit 1
fi

# One record a file: the name, each program's exit status, edid-decode's
# modelines each after the line naming its source, vorelta's modelines.
runOne() {
  local name=$1 rc
  {
    printf '@edid %s\n' "$name"
    rc=0
    "$EDID_DECODE" -s -L -X "$EDID_DIR/$name" >"$WORK/runs/$name.ed" 2>/dev/null || rc=$?
    printf '@ed-rc %s\n' "$rc"
    grep -B1 '^ *Modeline ' "$WORK/runs/$name.ed" | grep -v '^--$' || true
    rc=0
    "$VORELTA" -q --from edid --to modeline "$EDID_DIR/$name" \
      >"$WORK/runs/$name.vo" 2>/dev/null || rc=$?
    printf '@vo-rc %s\n' "$rc"
    grep '^Modeline ' "$WORK/runs/$name.vo" || true
  } >"$WORK/runs/$name.rec"
  [[ -n $KEEP ]] || rm -f "$WORK/runs/$name.ed" "$WORK/runs/$name.vo"
}
export -f runOne
export EDID_DECODE=$edidDecode EDID_DIR=$edidDir WORK=$work KEEP=$keep
export VORELTA=$vorelta

start=$EPOCHREALTIME
# shellcheck disable=SC2016 # $1 is runOne's, in the shell xargs starts
printf '%s\n' "${files[@]}" | xargs -d '\n' -P "$jobs" -n 1 bash -c 'runOne "$1"' _
for name in "${files[@]}"; do cat "$work/runs/$name.rec"; done >"$work/records"
[[ -n $keep ]] || rm -rf "$work/runs"

echo "vorelta:     $vorelta ($("$vorelta" --version | head -1))"
echo "edid-decode: $("$edidDecode" --version 2>&1 | head -1)"
echo "EDIDs:       $edidDir"
awk -v showN="$examples" -v dir="$edidDir" -f - "$work/records" <<'AWK'
function abs(x) { return x < 0 ? -x : x }
function flush(   i, c, same, j, src) {
  if (name == "") return
  edids++
  if (vcount == 0) { noRecord++; example("norecord", "", name ": vorelta rc " vrc ", edid-decode " ecount " timings") }
  if (vrc != 0) nonzero++
  if (ecount == 0) { noTiming++ }
  same = 0
  for (j = 1; j <= vcount; j++) {
    vsame[j] = vused[j] = 0
    for (i = 1; i <= ecount && !vsame[j]; i++) if (sameMode(ekey[i], vkey[j])) vsame[j] = 1
  }
  for (i = 1; i <= ecount; i++) {
    c = classify(i)
    eclass[i] = c
    count[c]++
    if (c == "same") same++
    else example(c, esrc[i], name ": " elabel[i] "\n      edid-decode " show(ekey[i]) "\n      vorelta     " (partner == "" ? "-" : show(partner)))
    timings++
  }
  for (i = 1; i <= elist; i++) {
    src = lsrc[i]
    if (!(src in srcListed)) srcOrder[++srcs] = src
    srcListed[src]++
    for (j = 1; j <= ecount; j++) if (ekey[j] == lkey[i]) break
    srcClass[src, eclass[j]]++
  }
  listings += elist
  if (ecount > 0) shares[++nshares] = same / ecount
  for (j = 1; j <= vcount; j++)
    if (!vsame[j] && !vused[j]) { added++; example("added", "", name ": vorelta " show(vkey[j])) }
  name = ""
}
# Up to showN examples of each kind, from as many EDIDs and sources.
function example(c, src, text) {
  if (shown[c] >= showN || lastShown[c] == name || (src != "" && (c, src) in shownSource)) return
  shown[c]++
  lastShown[c] = name
  shownSource[c, src] = 1
  ex[c, shown[c]] = text (name in origin ? "\n      (" origin[name] ")" : "")
}
# A key: clock (MHz) h1 h2 h3 h4 v1 v2 v3 v4 polarity interlace
function split_(k, f) { return split(k, f, " ") }
function sameCounts(a, b,   i) { for (i = 2; i <= 9; i++) if (a[i] != b[i]) return 0; return a[11] == b[11] }
function clockNear(a, b) { return abs(a[1] - b[1]) <= 0.0010001 }
function sameMode(ka, kb,   a, b) {
  split_(ka, a); split_(kb, b)
  return sameCounts(a, b) && clockNear(a, b) && a[10] == b[10]
}
function rate(f) { return f[1] * 1e6 / (f[5] * f[9]) * (f[11] == "i" ? 2 : 1) }
function sizeRate(ka, kb,   a, b) {
  split_(ka, a); split_(kb, b)
  if (a[2] != b[2] || a[6] != b[6] || a[11] != b[11] || a[5] == 0 || a[9] == 0 || b[5] == 0 || b[9] == 0) return 0
  return abs(rate(a) - rate(b)) <= 0.01 * rate(a)
}
function classify(i,   a, b, j) {
  split_(ekey[i], a)
  partner = ""
  for (j = 1; j <= vcount; j++) if (sameMode(ekey[i], vkey[j])) { partner = vkey[j]; return "same" }
  for (j = 1; j <= vcount; j++) {
    split_(vkey[j], b)
    if (sameCounts(a, b) && clockNear(a, b)) { partner = vkey[j]; vused[j] = 1; return "polarity" }
  }
  # the modes of vorelta that are some other timing of the EDID are not
  # taken as this one with another clock or other counts
  for (j = 1; j <= vcount; j++) {
    if (vsame[j]) continue
    split_(vkey[j], b)
    if (sameCounts(a, b)) { partner = vkey[j]; vused[j] = 1; return "clock" }
  }
  if (a[11] == "i")
    for (j = 1; j <= vcount; j++) {
      if (vsame[j]) continue
      split_(vkey[j], b)
      if (a[2] == b[2] && a[3] == b[3] && a[4] == b[4] && a[5] == b[5] && clockNear(a, b) && (b[11] == "i" || a[6] == 2 * b[6])) { partner = vkey[j]; vused[j] = 1; return "interlace" }
    }
  for (j = 1; j <= vcount; j++) {
    if (vsame[j] || !sizeRate(ekey[i], vkey[j])) continue
    partner = vkey[j]; vused[j] = 1; return "counts"
  }
  return "missing"
}
function show(k,   f, s) {
  split_(k, f)
  s = sprintf("%s  %s %s %s %s  %s %s %s %s  %s%s", f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11] == "i" ? " interlace" : "")
  if (f[5] > 0 && f[9] > 0) s = s sprintf("  (%.3f Hz)", rate(f))
  return s
}
# The fields after the quoted name: clock, eight counts, flags.
function modeline(line, isEd,   f, n, i, hp, vp, cp, il, k, pol, fr, sy, bk) {
  sub(/^ *Modeline +"[^"]*" */, "", line)
  n = split(line, f, " ")
  if (n < 9) return ""
  hp = vp = cp = ""; il = "p"
  for (i = 10; i <= n; i++) {
    k = tolower(f[i])
    if (k == "+hsync") hp = "+"; else if (k == "-hsync") hp = "-"
    else if (k == "+vsync") vp = "+"; else if (k == "-vsync") vp = "-"
    else if (k == "+csync") cp = "+"; else if (k == "-csync") cp = "-"
    else if (k == "interlace") il = "i"
  }
  if (isEd && hp != "" && vp == "" && cp == "") { cp = hp; hp = "" }
  pol = (hp == "" ? "" : hp "h") (vp == "" ? "" : vp "v") (cp == "" ? "" : cp "c")
  if (pol == "") pol = "none"
  if (isEd && il == "i") {
    fr = f[7] - f[6]; sy = f[8] - f[7]; bk = f[9] - f[8] - 1
    f[7] = f[6] + 2 * fr; f[8] = f[7] + 2 * sy; f[9] = f[6] + 2 * (fr + sy + bk) + 1
  }
  return sprintf("%.4f %d %d %d %d %d %d %d %d %s %s", f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], pol, il)
}
function source(line,   s) {
  s = line
  sub(/^ +/, "", s)
  if (s ~ /^DTD:/) return "DisplayID detailed"
  sub(/ *:.*/, "", s)
  sub(/ +(0x)?[0-9a-fA-F]+$/, "", s)
  return s == "" ? "?" : s
}
BEGIN {
  name = ""
  # the paths bench/edid_corpus.sh took the files from
  while ((getline line < (dir "/index")) > 0) { n = index(line, " "); if (n) origin[substr(line, 1, n - 1) ".bin"] = substr(line, n + 1) }
}
/^@edid / { flush(); name = substr($0, 7); ecount = vcount = elist = 0; part = "ed"; vrc = 0; delete eseen; prev = ""; next }
/^@ed-rc / { next }
/^@vo-rc / { vrc = $2; part = "vo"; next }
part == "ed" && /^ *Modeline / {
  k = modeline($0, 1)
  if (k == "") next
  elist++; lkey[elist] = k; lsrc[elist] = source(prev)
  if (!(k in eseen)) { eseen[k] = 1; ekey[++ecount] = k; esrc[ecount] = lsrc[elist]; elabel[ecount] = prev; sub(/^ +/, "", elabel[ecount]) }
  next
}
part == "ed" { prev = $0; next }
part == "vo" && /^Modeline / { k = modeline($0, 0); if (k != "") vkey[++vcount] = k; next }
END {
  flush()
  n = nshares
  # insertion sort of the shares, for the median
  for (i = 2; i <= n; i++) { v = shares[i]; for (j = i - 1; j >= 1 && shares[j] > v; j--) shares[j + 1] = shares[j]; shares[j + 1] = v }
  median = n == 0 ? 0 : (n % 2 ? shares[(n + 1) / 2] : (shares[n / 2] + shares[n / 2 + 1]) / 2)
  pct = timings ? 100 / timings : 0
  printf "\nEDIDs read:                     %d (%d with no timing in edid-decode)\n", edids, noTiming
  printf "timings edid-decode lists:      %d distinct (%d listings)\n", timings, listings
  printf "converted the same:             %d (%.1f %%); median share per EDID %.1f %% (of %d EDIDs)\n", count["same"], count["same"] * pct, median * 100, n
  printf "EDIDs with no record of vorelta: %d (vorelta's exit status not 0: %d)\n", noRecord, nonzero
  printf "\nnot converted the same:\n"
  split("missing counts clock polarity interlace", order, " ")
  label["missing"] = "missing entirely"
  label["counts"] = "same size and rate, other counts"
  label["clock"] = "same counts, other clock"
  label["polarity"] = "same counts and clock, other polarity"
  label["interlace"] = "interlaced, other vertical counts"
  for (i = 1; i <= 5; i++) printf "  %-40s %6d (%.1f %%)\n", label[order[i]], count[order[i]], count[order[i]] * pct
  printf "  %-40s %6d\n", "modes vorelta adds", added
  printf "\nby source, each listing:\n  %-20s %7s %7s %7s %7s %7s %7s %7s\n", "source", "listed", "same", "missing", "counts", "clock", "polar", "interl"
  for (i = 1; i <= srcs; i++) {
    s = srcOrder[i]
    printf "  %-20s %7d %6.1f%% %7d %7d %7d %7d %7d\n", s, srcListed[s], 100 * srcClass[s, "same"] / srcListed[s], srcClass[s, "missing"], srcClass[s, "counts"], srcClass[s, "clock"], srcClass[s, "polarity"], srcClass[s, "interlace"]
  }
  split("missing counts clock polarity interlace added norecord", order, " ")
  label["added"] = "modes vorelta adds"
  label["norecord"] = "no record of vorelta"
  printf "\nexamples (in %s):\n", dir
  for (i = 1; i <= 7; i++) {
    c = order[i]
    if (!shown[c]) continue
    printf "  %s:\n", label[c]
    for (j = 1; j <= shown[c]; j++) printf "    %s\n", ex[c, j]
  }
}
AWK
echo "compared in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"

if ((timeFiles > 0)); then
  ((timeFiles <= ${#files[@]})) || timeFiles=${#files[@]}
  tv=0 te=0 tv0=0 te0=0
  : >"$work/times"
  runV() { "$vorelta" -q --from edid --to modeline "$1" >/dev/null 2>&1 || true; }
  runE() { "$edidDecode" -s -L -X "$1" >/dev/null 2>&1 || true; }
  for ((i = 0; i < timeFiles; i++)); do
    f=$edidDir/${files[i]}
    if ((i % 2 == 0)); then
      a=${EPOCHREALTIME/./}; runV "$f"; b=${EPOCHREALTIME/./}; runE "$f"; c=${EPOCHREALTIME/./}
      "$vorelta" --version >/dev/null; d=${EPOCHREALTIME/./}
      "$edidDecode" --version >/dev/null 2>&1; e=${EPOCHREALTIME/./}
      tv=$((tv + b - a)) te=$((te + c - b)) tv0=$((tv0 + d - c)) te0=$((te0 + e - d))
      echo "$((b - a)) $((c - b)) $((d - c)) $((e - d))" >>"$work/times"
    else
      a=${EPOCHREALTIME/./}; runE "$f"; b=${EPOCHREALTIME/./}; runV "$f"; c=${EPOCHREALTIME/./}
      "$edidDecode" --version >/dev/null 2>&1; d=${EPOCHREALTIME/./}
      "$vorelta" --version >/dev/null; e=${EPOCHREALTIME/./}
      te=$((te + b - a)) tv=$((tv + c - b)) te0=$((te0 + d - c)) tv0=$((tv0 + e - d))
      echo "$((c - b)) $((b - a)) $((e - d)) $((d - c))" >>"$work/times"
    fi
  done
  # the median of each: vorelta, edid-decode, their --version runs (us)
  for col in 1 2 3 4; do
    cut -d' ' -f"$col" "$work/times" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
  done >"$work/medians"
  mapfile -t med <"$work/medians"
  awk -v n="$timeFiles" -v tv="$tv" -v te="$te" -v tv0="$tv0" -v te0="$te0" \
    -v mv="${med[0]}" -v me="${med[1]}" -v mv0="${med[2]}" -v me0="${med[3]}" 'BEGIN {
    printf "\ntime on %d files, paired (ms):  total  --version  beyond start   median a file (us): run  --version\n", n
    printf "  vorelta                     %8.1f %8.1f %8.1f %16d %8d\n", tv / 1000, tv0 / 1000, (tv - tv0) / 1000, mv, mv0
    printf "  edid-decode                 %8.1f %8.1f %8.1f %16d %8d\n", te / 1000, te0 / 1000, (te - te0) / 1000, me, me0
    if (te - te0 > 0) printf "  ratio vorelta / edid-decode beyond start: %.2f (totals: %.2f)\n", (tv - tv0) / (te - te0), tv / te
    if (me - me0 > 0) printf "  the same of the medians:                 %.2f\n", (mv - mv0) / (me - me0)
  }'
fi
