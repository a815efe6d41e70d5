#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bundled examples through the built program, run as the README runs
# it, from the top of the source tree:
#   examples.sh CHECK VORELTA GENERATE_TIMINGS
# CHECK is one of
#   convert    each timing file gives the records beside it, and --strict
#              finds no warning in it;
#   decode     the examples' records and 20,000 seeded ones, as the
#              converter writes them, decode into timings that convert back
#              to the same bytes;
#   notations  examples/panel.edid gives examples/panel.mon, read as it is,
#              through --to timing and through --to modeline.
set -euo pipefail
check=$1 vorelta=$2 generate_timings=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$*" >&2
  exit 1
}

# Runs the program with ARGS, its output into OUT and its dialogue into
# OUT.err; a status other than 0 fails the test, with the dialogue shown.
run() {
  local out=$1 status=0
  shift
  "$vorelta" "$@" >"$out" 2>"$out.err" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$out.err" >&2
    fail "vorelta $*: exit status $status"
  fi
}

# FILE the same bytes as EXPECTED, or the test fails saying WHAT.
same() {
  cmp "$1" "$2" || fail "$3"
}

convert() {
  local example
  for example in dmt vga; do
    run "$work/$example.mon" "examples/$example.txt"
    same "$work/$example.mon" "examples/$example.mon" \
      "examples/$example.txt does not give examples/$example.mon"
    # --strict ends with status 2 after a warning.
    run "$work/$example.strict.mon" --strict "examples/$example.txt"
    same "$work/$example.strict.mon" "examples/$example.mon" \
      "--strict examples/$example.txt does not give examples/$example.mon"
    if grep 'warning:' "$work/$example.strict.mon.err"; then
      fail "examples/$example.txt gives a warning"
    fi
    echo "examples/$example.txt converts without a warning"
  done
}

decode() {
  "$generate_timings" 9 20000 mixed >"$work/mixed.txt"
  run "$work/mixed.mon" "$work/mixed.txt"
  local count
  count=$(grep -c '^PIXEL_CLK' "$work/mixed.mon") || true
  [ "$count" -eq 20000 ] || fail "20000 seeded records gave $count"
  local records
  for records in examples/*.mon "$work/mixed.mon"; do
    run "$work/decoded.txt" -d "$records"
    run "$work/back.mon" "$work/decoded.txt"
    same "$work/back.mon" "$records" \
      "$records does not come back from its timings"
    echo "$records comes back byte for byte"
  done
}

notations() {
  local edid=examples/panel.edid expected=examples/panel.mon
  run "$work/direct.mon" --from edid "$edid"
  same "$work/direct.mon" "$expected" "--from edid $edid"
  run "$work/panel.txt" --from edid --to timing "$edid"
  run "$work/timing.mon" "$work/panel.txt"
  same "$work/timing.mon" "$expected" "$edid through --to timing"
  run "$work/panel.modelines" --from edid --to modeline "$edid"
  run "$work/modeline.mon" --from modeline "$work/panel.modelines"
  same "$work/modeline.mon" "$expected" "$edid through --to modeline"
  echo "$edid comes back byte for byte"
}

case $check in
  convert | decode | notations) "$check" ;;
  *) fail "unknown check: $check" ;;
esac
