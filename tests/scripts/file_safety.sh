#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# By-hand checks of the file that -o and -a write, too slow for the tests:
#   file_safety.sh appends VORELTA [RUNS [REPEATS [RECORDS]]]
#       RUNS (8) appends of RECORDS (5,000) records each onto one MGA.MON at
#       once, REPEATS (20) times: every record must be there exactly once,
#       and every run end with 0 (or 1, its message said and nothing added).
#   file_safety.sh signals VORELTA [REPEATS]
#       every signal that ends a process, sent REPEATS (5) times to a run
#       of -a and of -o on a 64 MiB input: the file as it was, and no
#       temporary file left beside it.
set -euo pipefail
check=$1 vorelta=$(realpath "$2")
examples=$(realpath "$(dirname "$0")/../../examples")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

no_temporary_file() {
  local left=(.*.vorelta-*)
  [[ ! -e ${left[0]} ]]
}

# RECORDS timing records (the first of examples/dmt.txt) whose headers name
# the run and their number.
timings() {
  awk -v run="$1" -v n="$2" '
    /^\[/ { if (seen++) exit }
    seen { body = body $0 "\n" }
    END {
      sub(/^[^\n]*\n/, "", body)
      for (i = 1; i <= n; i++) printf "[%s-%d]\n%s", run, i, body
    }' "$examples/dmt.txt"
}

appends() {
  local runs=${1:-8} repeats=${2:-20} records=${3:-5000}
  for ((r = 1; r <= runs; r++)); do timings "run$r" "$records" > "in$r.txt"; done
  for ((t = 1; t <= repeats; t++)); do
    printf '[orig]\r\n\r\n' > MGA.MON
    local pids=()
    for ((r = 1; r <= runs; r++)); do
      "$vorelta" -q -a MGA.MON "in$r.txt" 2> "err$r" & pids+=($!)
    done
    local added=0
    for ((r = 1; r <= runs; r++)); do
      local status=0
      wait "${pids[r - 1]}" || status=$?
      if ((status == 0)); then
        added=$((added + 1))
        [[ $(grep -c "^\[run$r-" MGA.MON) == "$records" ]] ||
          fail "try $t: run $r said 0, its records are not all there"
      elif ((status == 1)) && grep -q 'nothing written' "err$r"; then
        [[ $(grep -c "^\[run$r-" MGA.MON) == 0 ]] ||
          fail "try $t: run $r said nothing written, yet wrote"
      else
        fail "try $t: run $r ended with $status: $(cat "err$r")"
      fi
    done
    local dups
    dups=$(grep '^\[' MGA.MON | sort | uniq -d | wc -l)
    ((dups == 0)) || fail "try $t: $dups headers twice"
    [[ $(grep -c '^PIXEL_CLK' MGA.MON) == $((added * records)) ]] ||
      fail "try $t: $(grep -c '^PIXEL_CLK' MGA.MON) records"
    no_temporary_file || fail "try $t: a temporary file"
    echo "try $t: $added of $runs runs added, $((added * records)) records"
  done
}

# The signals whose default action ends the process; KILL and STOP aside.
ending_signals() {
  echo HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM \
    STKFLT XCPU XFSZ VTALRM PROF IO PWR SYS
  local n
  for ((n = $(kill -l RTMIN); n <= $(kill -l RTMAX); n++)); do echo "$n"; done
}

signals() {
  local repeats=${1:-5}
  # A first record that warns, then the same without the warning.
  timings big 1 | sed '2s/25\.175/25,175/' > in.txt
  while (($(stat -c %s in.txt) < 64 << 20)); do
    cat in.txt in.txt > twice.txt && mv twice.txt in.txt
  done
  printf '[orig]\r\nPIXEL_CLK  = 25175\r\n\r\n' > keep.mon
  local sum checked=0 finished=0
  sum=$(md5sum < keep.mon)
  for signal in $(ending_signals); do
    for option in -a -o; do
      for ((t = 1; t <= repeats; t++)); do
        cp -p keep.mon M.MON
        : > err
        # A shell starts background jobs with INT and QUIT ignored.
        env --default-signal=INT,QUIT "$vorelta" "$option" M.MON in.txt 2> err &
        local pid=$! status=0
        # Once the first record has warned, the records are being written;
        # the signal comes a little later, at a different point each time.
        until grep -q warning err || ! kill -0 "$pid" 2> /dev/null; do
          sleep 0.002
        done
        sleep 0.0$((RANDOM % 6))$((RANDOM % 10))
        kill -s "$signal" "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || status=$?
        if ((status == 0)); then
          finished=$((finished + 1)) # done before the signal came
          echo "SIG$signal $option: done before the signal came"
          continue
        fi
        [[ $(md5sum < M.MON) == "$sum" ]] || fail "SIG$signal $option: changed"
        no_temporary_file ||
          fail "SIG$signal $option: a temporary file left"
        checked=$((checked + 1))
      done
    done
  done
  echo "$checked runs ended by a signal: every file as it was, no temporary" \
    "file left; $finished done before the signal came"
}

case $check in
  appends) appends "${@:3}" ;;
  signals) signals "${@:3}" ;;
  *) fail "unknown check $check" ;;
esac
