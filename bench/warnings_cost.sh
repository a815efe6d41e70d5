#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What warnings cost on a clean record: convert_bench's whole walk with
# warnings on (BM_WalkRecordsWithWarnings) against the walk with -q
# (BM_WalkRecords), the two run one after the other in each of RUNS runs
# (default 20) of the benchmark program, on one core. On a machine shared
# with other work the speed drifts from second to second, so each run's
# pair gives one ratio, and the median of those ratios is the figure; the
# quartiles say how far it can be trusted.
#
#   bench/warnings_cost.sh [BUILD-DIR]   (default build/bench, the bench preset's)
#
# CORE (default 0) is the core it runs on. Prints numbers only; it judges
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
runs=${RUNS:-20}
core=${CORE:-0}
bench=$build/bench/convert_bench
if [ ! -x "$bench" ]; then
  echo "bench/warnings_cost.sh: $bench is missing; build first:" >&2
  echo "  cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
fi

for _ in $(seq "$runs"); do
  taskset -c "$core" "$bench" --benchmark_filter='^BM_WalkRecords' \
    --benchmark_min_time=0.05 2>/dev/null |
    awk '$1 == "BM_WalkRecords/1000" { quiet = $4 }
         $1 == "BM_WalkRecordsWithWarnings/1000" { warned = $4 }
         END { printf "%.4f %d %d\n", warned / quiet - 1, quiet, warned }'
done | sort -g | awk '
  { extra[NR] = $1; quiet[NR] = $2; warned[NR] = $3 }
  END {
    n = NR
    printf "warnings on cost %.1f%% more than -q (median of %d runs; " \
           "quartiles %.1f%% and %.1f%%)\n",
           100 * extra[int((n + 1) / 2)], n, 100 * extra[int((n + 3) / 4)],
           100 * extra[int((3 * n + 3) / 4)]
  }'
