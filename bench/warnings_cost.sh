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
# CORE (default 0) is the core it runs on. On a machine shared with other
# work, the other hardware thread of that core may be busy: both walks then
# run about 1.7 times slower, and the share of the warnings reads some five
# points higher. So the runs at full speed (those whose -q walk takes at most
# 15% longer than the fastest run's) are also given on their own. Prints
# numbers only; it judges nothing.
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
  awk -v q="$quiet" -v w="$warned" 'BEGIN { printf "%.4f %.1f\n", w / q - 1, q / 1000 }'
done | sort -g | awk '
  { extra[NR] = $1; quiet[NR] = $2; if (NR == 1 || $2 < fastest) fastest = $2 }
  function tell(what, n, e) {
    printf "%s %.1f%% (median of %d runs; quartiles %.1f%% and %.1f%%)\n",
           what, 100 * e[int((n + 1) / 2)], n, 100 * e[int((n + 3) / 4)],
           100 * e[int((3 * n + 3) / 4)]
  }
  END {
    tell("warnings on cost more than -q by", NR, extra)
    for (i = 1; i <= NR; ++i) if (quiet[i] <= 1.15 * fastest) full[++m] = extra[i]
    tell(sprintf("at full speed (-q from %.0f ns a record):", fastest), m, full)
  }'
