#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process measurements of vorelta against its yardsticks:
#   - paired, alternating runs against the floor program (bench/floor.c) on a
#     generated 200,000-record file, stdout to a file: the median ratio of
#     the wall times and the user time per record beyond the floor;
#   - the same pairs for a file of the program's own: vorelta -q -o against
#     the floor's block mode (floor -o, also a temporary file, fsync and
#     rename), and how much faster -o is than standard output to a file;
#   - the write calls on standard output (strace);
#   - peak resident memory for 1 and 1,000,000 records (/usr/bin/time);
#   - start-up on a 1-record file against a C hello-world (hyperfine).
#
#   bench/run.sh [BUILD-DIR]      (default build/bench, the bench preset's)
#
# PAIRS (default 7) sets the number of paired runs. Needs hyperfine, strace
# and /usr/bin/time. Prints numbers only; it judges nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
pairs=${PAIRS:-7}
records=200000
for program in vorelta floor hello generate_timings; do
  if [ ! -x "$build/$program" ]; then
    echo "bench/run.sh: $build/$program is missing; build first:" >&2
    echo "  cmake --preset bench && cmake --build --preset bench" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorelta-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
vorelta=$build/vorelta
floor=$build/floor

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$build/generate_timings" 1 "$records" realistic >"$work/timings.txt"
"$build/generate_timings" 1 1 realistic >"$work/one.txt"

"$vorelta" "$work/timings.txt" >"$work/vorelta.out" 2>/dev/null
"$floor" "$work/timings.txt" >"$work/floor.out" 2>/dev/null
if ! cmp -s "$work/vorelta.out" "$work/floor.out"; then
  echo "bench/run.sh: the floor's output differs from vorelta's" >&2
  exit 1
fi

# One run: "wall user system" in seconds, from bash's own clock and rusage.
timed() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$1" "$work/timings.txt" >"$work/out" 2>/dev/null; } 2>&1
}

# Runs `$pairs` pairs of TIMER on vorelta (with ARG, if any) and on the
# floor, in alternating order, into FILE: "vorelta's three, the floor's three".
pairedRuns() {
  local file=$1 timer=$2 arg=${3:-} i v f
  : >"$file"
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      f=$($timer "$floor")
      v=$($timer "$vorelta" $arg)
    else
      v=$($timer "$vorelta" $arg)
      f=$($timer "$floor")
    fi
    echo "$v $f" >>"$file"
  done
}
pairedRuns "$work/pairs" timed

echo "== $records records, stdout to a file, $pairs paired runs (wall user sys, s)"
awk '{ printf "  vorelta %s %s %s   floor %s %s %s   ratio %.3f\n",
         $1, $2, $3, $4, $5, $6, $1 / $4 }' "$work/pairs"
ratio=$(awk '{ print $1 / $4 }' "$work/pairs" | median)
vUser=$(awk '{ print $2 }' "$work/pairs" | median)
fUser=$(awk '{ print $5 }' "$work/pairs" | median)
printf 'median wall ratio vorelta/floor: %.3f\n' "$ratio"
printf 'median user time: vorelta %.3f s, floor %.3f s; beyond the floor %.2f us/record\n' \
  "$vUser" "$fUser" "$(awk -v a="$vUser" -v b="$fUser" -v n="$records" \
  'BEGIN { print (a - b) * 1e6 / n }')"

# -o: blocks into a file of its own, against the floor doing the same.
timedToFile() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" -o "$work/own.out" "$work/timings.txt" >/dev/null 2>&1; } 2>&1
}
timedToFile "$vorelta" -q >/dev/null
if ! cmp -s "$work/own.out" "$work/vorelta.out"; then
  echo "bench/run.sh: vorelta -o wrote other bytes than to standard output" >&2
  exit 1
fi
pairedRuns "$work/own-pairs" timedToFile -q
echo "== $records records, -o FILE, $pairs paired runs (wall user sys, s)"
awk '{ printf "  vorelta -q -o %s %s %s   floor -o %s %s %s   ratio %.3f\n",
         $1, $2, $3, $4, $5, $6, $1 / $4 }' "$work/own-pairs"
ownRatio=$(awk '{ print $1 / $4 }' "$work/own-pairs" | median)
ownWall=$(awk '{ print $1 }' "$work/own-pairs" | median)
stdoutWall=$(awk '{ print $1 }' "$work/pairs" | median)
printf 'median wall ratio vorelta -q -o/floor -o: %.3f\n' "$ownRatio"
printf 'median wall: standard output %.3f s, -o %.3f s; -o is %.1f times faster\n' \
  "$stdoutWall" "$ownWall" \
  "$(awk -v a="$stdoutWall" -v b="$ownWall" 'BEGIN { print a / b }')"

# strace slows every call down, so a smaller file of the same kind.
traced=10000
echo "== write calls on standard output, $traced records (11 per record + 1 = $((11 * traced + 1)))"
"$build/generate_timings" 1 "$traced" realistic >"$work/traced.txt"
for program in vorelta floor; do
  strace -e trace=write -o "$work/strace" "$build/$program" \
    "$work/traced.txt" >"$work/out" 2>/dev/null
  printf '  %-8s %d\n' "$program" "$(grep -c '^write(1,' "$work/strace" || true)"
done

echo "== peak resident memory (KiB)"
"$build/generate_timings" 1 1000000 realistic >"$work/million.txt"
# The kernel's count varies by a page table or two from run to run: the
# median of three runs, and all three.
for file in one million; do
  for run in 1 2 3; do
    /usr/bin/time -f '%M' -o "$work/rss" "$vorelta" "$work/$file.txt" \
      >/dev/null 2>/dev/null
    cat "$work/rss"
  done >"$work/rss-$file"
  printf '  vorelta, %-7s %s (runs: %s)\n' "$file" \
    "$(median <"$work/rss-$file")" "$(tr '\n' ' ' <"$work/rss-$file")"
done
rm -f "$work/million.txt"
/usr/bin/time -f '%M' -o "$work/rss" "$build/hello" >/dev/null
printf '  hello            %s\n' "$(cat "$work/rss")"

echo "== start-up: 1-record file against a C hello-world (hyperfine, medians)"
hyperfine -N --style none --warmup 50 --runs 500 \
  --export-json "$work/startup.json" \
  "$vorelta $work/one.txt" "$build/hello" >/dev/null 2>&1
mapfile -t medians < <(grep '"median"' "$work/startup.json" |
  sed 's/.*: *//; s/,.*//')
printf '  vorelta %.3f ms, hello %.3f ms, ratio %.3f\n' \
  "$(awk -v s="${medians[0]}" 'BEGIN { print s * 1000 }')" \
  "$(awk -v s="${medians[1]}" 'BEGIN { print s * 1000 }')" \
  "$(awk -v a="${medians[0]}" -v b="${medians[1]}" 'BEGIN { print a / b }')"
