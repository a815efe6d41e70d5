#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What warnings cost on a clean record: convert_bench's whole walk with
# warnings on (BM_WalkRecordsWithWarnings) against the walk with -q
# (BM_WalkRecords), on one core. On a machine shared with other work the
# speed drifts from second to second, so each of RUNS runs (default 12) of
# the benchmark program repeats the two walks REPS times (default 20) in a
# random interleaving, and gives the ratio of their median CPU times; the
# median of those ratios is the figure, and their quartiles say how far it
# can be trusted.
#
#   bench/warnings_cost.sh [BUILD-DIR]   (default build/bench, the bench preset's)
#
# CORE (default 0) is the core it runs on. Prints numbers only; it judges
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
runs=${RUNS:-12}
reps=${REPS:-20}
core=${CORE:-0}
bench=$build/bench/convert_bench
if [ ! -x "$bench" ]; then
  echo "bench/warnings_cost.sh: $bench is missing; build first:" >&2
  echo "  cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runs"); do
  out=$(taskset -c "$core" "$bench" --benchmark_filter='^BM_WalkRecords' \
    --benchmark_min_time=0.01 --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true 2>/dev/null)
  quiet=$(awk '$1 == "BM_WalkRecords/1000" { print $4 }' <<<"$out" | median)
  warned=$(awk '$1 == "BM_WalkRecordsWithWarnings/1000" { print $4 }' \
    <<<"$out" | median)
  awk -v q="$quiet" -v w="$warned" 'BEGIN { printf "%.4f\n", w / q - 1 }'
done | sort -g | awk '
  { extra[NR] = $1 }
  END {
    n = NR
    printf "warnings on cost %.1f%% more than -q (median of %d runs; " \
           "quartiles %.1f%% and %.1f%%)\n",
           100 * extra[int((n + 1) / 2)], n, 100 * extra[int((n + 3) / 4)],
           100 * extra[int((3 * n + 3) / 4)]
  }'
