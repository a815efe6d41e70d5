#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs two builds of vorelta on some 1,600 timing files and tells whether
# they behave byte for byte alike: standard output, standard error and the
# exit status, each compared apart, of
#
#   vorelta FILE
#   vorelta FILE >out 2>&1     (one file: the warnings among the records)
#   vorelta -o OUT FILE        (and the file OUT written, whole or not at all)
#   vorelta --strict FILE
#   vorelta -q FILE
#
# each run in the corpus's directory with the file's bare name, as the
# progress line and the warnings name it, and </dev/null. The corpus:
# mutated copies of examples/*.txt, tests/golden/*.txt and
# tests/warnings/*.txt (bench/mutate_timings.cpp), those files as they are,
# and 70 large files of generate_timings with edits spread over them.
#
#   bench/compare_builds.sh [OPTION]... OLD_VORELTA NEW_VORELTA [WORKDIR]
#
#   --all-directions   also runs vorelta -d on MGA.MON files, --to modeline
#                      and --to timing on the timing files, --from modeline
#                      on modelines and --from edid on EDIDs, and tells
#                      their differences; they fail the run only with
#   --fail-directions
#
# WORKDIR (default a temporary directory, removed when no difference was
# found) holds the corpus and the outputs that differ, as
# WORKDIR/runs/old/KIND/FILE.S and WORKDIR/runs/new/KIND/FILE.S, S being
# out, err, rc (the exit status; 124 for a run stopped after RUN_TIMEOUT),
# both (the one file), file (OUT) or left (the number of temporary files -o
# left beside OUT); WORKDIR/differences lists them. A WORKDIR given that is
# not empty must be one this script made.
#
# Environment: SEED (default 1) chooses the corpus; JOBS (default nproc) the
# runs at once; SHOW (default 3) the differing files shown of each kind;
# RUN_TIMEOUT (default 60) the seconds one run may take; TOOLS (default
# build/release) the directory of generate_timings and mutate_timings.
#
# Exit status: 0 when no difference that counts was found, 1 when one was,
# 2 on a usage error, a missing tool or a run that could not be made.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "$0")/.." && pwd)
allDirections=0
failDirections=0
positional=()
for arg in "$@"; do
  case $arg in
    --all-directions) allDirections=1 ;;
    --fail-directions) failDirections=1 ;;
    -h | --help)
      sed -n '3,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
      exit 0
      ;;
    -*)
      echo "compare_builds.sh: unknown option '$arg'" >&2
      exit 2
      ;;
    *) positional+=("$arg") ;;
  esac
done
if ((${#positional[@]} < 2 || ${#positional[@]} > 3)); then
  echo "usage: bench/compare_builds.sh [--all-directions [--fail-directions]] OLD_VORELTA NEW_VORELTA [WORKDIR]" >&2
  exit 2
fi

absolute() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
for program in "${positional[0]}" "${positional[1]}"; do
  if [ ! -f "$program" ] || [ ! -x "$program" ]; then
    echo "compare_builds.sh: $program is not an executable file" >&2
    exit 2
  fi
done
OLD=$(absolute "${positional[0]}")
NEW=$(absolute "${positional[1]}")

seed=${SEED:-1}
jobs=${JOBS:-$(nproc)}
show=${SHOW:-3}
for number in "$seed" "$jobs" "$show" "${RUN_TIMEOUT:-60}"; do
  if [[ ! $number =~ ^[0-9]+$ ]]; then
    echo "compare_builds.sh: SEED, JOBS, SHOW and RUN_TIMEOUT are whole numbers ('$number')" >&2
    exit 2
  fi
done
tools=${TOOLS:-$repo/build/release}
for tool in generate_timings mutate_timings; do
  if [ ! -x "$tools/$tool" ]; then
    echo "compare_builds.sh: $tools/$tool is missing; build it first:" >&2
    echo "  cmake --preset release && cmake --build --preset release --target generate_timings mutate_timings" >&2
    echo "  (or set TOOLS to a build directory that has them)" >&2
    exit 2
  fi
done

if ((${#positional[@]} == 3)); then
  WORK=${positional[2]}
  mkdir -p "$WORK"
  WORK=$(cd "$WORK" && pwd)
  if [ -n "$(ls -A "$WORK")" ] && [ ! -e "$WORK/.compare_builds" ]; then
    echo "compare_builds.sh: $WORK is not empty and was not made by this script" >&2
    exit 2
  fi
  rm -rf "$WORK/corpus" "$WORK/runs" "$WORK/written" "$WORK/scratch" \
    "$WORK/edid-texts" "$WORK/differences"
  keepWork=1
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorelta-compare.XXXXXX")
  keepWork=0
fi
touch "$WORK/.compare_builds"
cleanUp() { if ((keepWork == 0)); then rm -rf "$WORK"; fi; }
trap cleanUp EXIT

started=$SECONDS
corpus=$WORK/corpus
mkdir -p "$corpus/timing" "$WORK/written"

# ---- The timing files --------------------------------------------------
cd "$repo"
sources=(examples/*.txt tests/golden/*.txt tests/warnings/*.txt)
for source in "${sources[@]}"; do
  cp "$source" "$corpus/timing/src-$(basename "$source")"
done
mutated=$((90 * ${#sources[@]}))
"$tools/mutate_timings" "$seed" "$mutated" "$corpus/timing" "${sources[@]}"

# Large files: records, edits and the generator's mode in cycles of
# coprime lengths, so that the 70 files take 70 different combinations.
largeRecords=(100 400 1000 2000 4000 8000 16000)
largeEdits=(0 3 12 40 150)
largeCount=70
generateLarge() {
  local k=$1 records edits mode name
  records=${largeRecords[k % 7]}
  edits=${largeEdits[k % 5]}
  mode=realistic
  if ((k % 2 == 1)); then mode=mixed; fi
  name=$(printf 'large-%02d-%s-%d-e%d.txt' "$k" "$mode" "$records" "$edits")
  "$tools/generate_timings" $((seed * 1000 + k)) "$records" "$mode" |
    "$tools/mutate_timings" --sparse $((seed * 1000 + k)) "$edits" \
      >"$corpus/timing/$name"
}
pids=()
for ((k = 0; k < largeCount; k++)); do
  generateLarge "$k" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
largeTotal=0
for ((k = 0; k < largeCount; k++)); do
  largeTotal=$((largeTotal + ${largeRecords[k % 7]}))
done

corpusTime=$((SECONDS - started))

# ---- The runs ----------------------------------------------------------
# runFiles SET FILE...: runs both programs on each FILE of corpus/SET, old
# then new, in every kind of run of that set, into WORK/scratch/FILE/SIDE/
# KIND.S; then compares the two sides there with one diff, keeps what
# differs in WORK/runs/SIDE/KIND/FILE.S, notes it in WORK/differences as
# "KIND S FILE", and drops the rest, so that the outputs of the large files
# do not pile up on the disk. Runs within a file are in turn, so that -o
# writes the same name for both; files run side by side.
runFiles() {
  local set=$1 file side program out scratch line name kind stream
  shift
  cd "$WORK/corpus/$set" || return 1
  for file in "$@"; do
    scratch=$WORK/scratch/$file
    mkdir -p "$scratch/old" "$scratch/new"
    for side in old new; do
      if [ "$side" = old ]; then program=$OLD; else program=$NEW; fi
      out=$scratch/$side
      case $set in
        timing)
          oneRun "$out/plain" "$program" "$file"
          bothRun "$out/onefile" "$program" "$file"
          outputRun "$out/output" "$program" "$file"
          oneRun "$out/strict" "$program" --strict "$file"
          oneRun "$out/quiet" "$program" -q "$file"
          if ((ALL_DIRECTIONS)); then
            oneRun "$out/tomodeline" "$program" --to modeline "$file"
            oneRun "$out/totiming" "$program" --to timing "$file"
          fi
          ;;
        mon) oneRun "$out/decode" "$program" -d "$file" ;;
        modeline) oneRun "$out/frommodeline" "$program" --from modeline "$file" ;;
        edid) oneRun "$out/fromedid" "$program" --from edid "$file" ;;
      esac
    done
    # The inputs of the other directions that the old program writes: its
    # MGA.MON records of each timing file, its modelines of the files as
    # they are and of the large ones.
    if [ "$set" = timing ] && ((ALL_DIRECTIONS)); then
      if [ -s "$scratch/old/plain.out" ]; then
        cp "$scratch/old/plain.out" "$WORK/corpus/mon/out-${file%.txt}.mon"
      fi
      case $file in
        src-* | large-*)
          cp "$scratch/old/tomodeline.out" "$WORK/corpus/modeline/out-$file"
          ;;
      esac
    fi
    (cd "$scratch" && diff -rq old new) | while read -r line; do
      case $line in
        "Files old/"*)
          name=${line#Files old/}
          name=${name%% *}
          ;;
        "Only in old: "*) name=${line#Only in old: } ;;
        "Only in new: "*) name=${line#Only in new: } ;;
        *)
          echo "? ? $file: $line" >>"$WORK/differences"
          continue
          ;;
      esac
      kind=${name%%.*} stream=${name#*.}
      echo "$kind $stream $file" >>"$WORK/differences"
      for side in old new; do
        if [ -e "$scratch/$side/$name" ]; then
          mv "$scratch/$side/$name" "$WORK/runs/$side/$kind/$file.$stream"
        fi
      done
    done
    rm -rf "$scratch"
  done
}
# oneRun BASE PROGRAM ARG...: BASE.out, BASE.err, BASE.rc.
oneRun() {
  local base=$1 status=0
  shift
  timeout -k 5 "$RUN_TIMEOUT" "$@" </dev/null >"$base.out" 2>"$base.err" ||
    status=$?
  echo "$status" >"$base.rc"
}
# bothRun BASE PROGRAM ARG...: standard output and error in one file,
# BASE.both, and BASE.rc.
bothRun() {
  local base=$1 status=0
  shift
  timeout -k 5 "$RUN_TIMEOUT" "$@" </dev/null >"$base.both" 2>&1 ||
    status=$?
  echo "$status" >"$base.rc"
}
# outputRun BASE PROGRAM FILE: with -o ../../written/FILE.mon, the same
# name for both programs; BASE.file is what it wrote, if anything, and
# BASE.left the number of its temporary files left beside it, if any.
outputRun() {
  local base=$1 program=$2 file=$3 written left=()
  written=../../written/$file.mon
  rm -f "$written"
  oneRun "$base" "$program" -o "$written" "$file"
  if [ -e "$written" ]; then mv "$written" "$base.file"; fi
  left=(../../written/."$file".mon.vorelta-*)
  if [ -e "${left[0]}" ]; then
    echo "${#left[@]}" >"$base.left"
    rm -f "${left[@]}"
  fi
}
export -f runFiles oneRun bothRun outputRun
export WORK OLD NEW
export RUN_TIMEOUT=${RUN_TIMEOUT:-60}
export ALL_DIRECTIONS=$allDirections
: >"$WORK/differences"

# runSet SET KIND...: makes the output directories of KIND... and runs
# every file of corpus/SET, the largest first, JOBS at once.
runSet() {
  local set=$1 kind side
  shift
  for side in old new; do
    for kind in "$@"; do mkdir -p "$WORK/runs/$side/$kind"; done
  done
  if ! (cd "$corpus/$set" && ls -S) | tr '\n' '\0' |
    xargs -0 -n 2 -P "$jobs" bash -c 'runFiles "$@"' runFiles "$set"; then
    echo "compare_builds.sh: the runs on corpus/$set failed" >&2
    exit 2
  fi
}

timingKinds=(plain onefile output strict quiet)
if ((allDirections)); then
  timingKinds+=(tomodeline totiming)
  mkdir -p "$corpus/mon" "$corpus/modeline" "$corpus/edid"
fi
runSet timing "${timingKinds[@]}"
timingFiles=$(find "$corpus/timing" -type f | wc -l)

if ((allDirections)); then
  # MGA.MON files: the repository's, mutated copies of them, and (made by
  # the timing runs) what the old program wrote for each timing file, cut
  # records and odd headers among them.
  cd "$repo"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t monSources < <(git ls-files '*.mon' | sort)
  else
    mapfile -t monSources < <(ls examples/*.mon fuzz/seeds/*/*.mon | sort)
  fi
  for source in "${monSources[@]}"; do
    cp "$source" "$corpus/mon/src-$(echo "$source" | tr / _)"
  done
  "$tools/mutate_timings" "$seed" 300 "$corpus/mon" "${monSources[@]}"

  # Modelines: cvt's and the other forms (bench/modelines.txt), those of
  # the tests, mutated copies, and (made by the timing runs) what the old
  # program wrote for the unmutated and the large timing files.
  modelineSources=(bench/modelines.txt tests/notation/cvt.txt)
  for source in "${modelineSources[@]}"; do
    cp "$source" "$corpus/modeline/src-$(basename "$source")"
  done
  "$tools/mutate_timings" "$seed" 300 "$corpus/modeline" \
    "${modelineSources[@]}"

  # EDIDs: the example as bytes and as the texts that hold it, and mutated
  # copies of each.
  edidTexts=(tests/notation/panel.edid-decode.txt tests/notation/panel.paste.txt
    tests/notation/panel.reg tests/notation/panel.xrandr.txt)
  for source in examples/panel.edid "${edidTexts[@]}"; do
    cp "$source" "$corpus/edid/src-$(basename "$source")"
  done
  "$tools/mutate_timings" --bytes "$seed" 400 "$corpus/edid" \
    examples/panel.edid
  mkdir -p "$WORK/edid-texts"
  "$tools/mutate_timings" "$seed" 200 "$WORK/edid-texts" "${edidTexts[@]}"
  for text in "$WORK/edid-texts/"*; do
    mv "$text" "$corpus/edid/t$(basename "$text")"
  done
  rmdir "$WORK/edid-texts"

  runSet mon decode
  runSet modeline frommodeline
  runSet edid fromedid
fi
runsTime=$((SECONDS - started - corpusTime))

# ---- The comparison ----------------------------------------------------
# Reports cut diff's and awk's output short.
set +o pipefail
cd "$WORK/runs"
differences=$WORK/differences
sort -u -o "$differences" "$differences"

runLabel() {
  case $1 in
    plain) echo 'vorelta FILE' ;;
    onefile) echo 'vorelta FILE >out 2>&1' ;;
    output) echo 'vorelta -o OUT FILE' ;;
    strict) echo 'vorelta --strict FILE' ;;
    quiet) echo 'vorelta -q FILE' ;;
    tomodeline) echo 'vorelta --to modeline FILE' ;;
    totiming) echo 'vorelta --to timing FILE' ;;
    decode) echo 'vorelta -d FILE' ;;
    frommodeline) echo 'vorelta --from modeline FILE' ;;
    fromedid) echo 'vorelta --from edid FILE' ;;
    *) echo "$1" ;;
  esac
}
streamLabel() {
  case $1 in
    out) echo 'standard output' ;;
    err) echo 'standard error' ;;
    rc) echo 'exit status' ;;
    both) echo 'the one file of both streams' ;;
    file) echo 'the file written (OUT)' ;;
    left) echo 'temporary files left beside OUT' ;;
    *) echo "$1" ;;
  esac
}
setOf() {
  case $1 in
    decode) echo mon ;;
    frommodeline) echo modeline ;;
    fromedid) echo edid ;;
    *) echo timing ;;
  esac
}

# excerpt KIND STREAM FILE: where the two outputs part, in cmp's words, and
# the first lines of diff, control characters shown as cat -v shows them.
excerpt() {
  local old=old/$1/$3.$2 new=new/$1/$3.$2
  if [ "$2" = rc ]; then
    echo "      old $(cat "$old"), new $(cat "$new")"
    return
  fi
  if [ "$2" = left ]; then
    echo "      old $(cat "$old" 2>/dev/null || echo 0), new $(cat "$new" 2>/dev/null || echo 0)"
    return
  fi
  if [ ! -e "$old" ] || [ ! -e "$new" ]; then
    if [ -e "$old" ]; then
      echo "      the new program's run has none"
    else
      echo "      the old program's run has none"
    fi
    return
  fi
  echo "      $(cmp "$old" "$new" 2>&1 || true)"
  { diff -a "$old" "$new" || true; } | sed -n '1,10p' | cut -c1-160 |
    cat -v | sed 's/^/      /'
}

# report KIND...: a line for each run and stream of KIND... that differs,
# with the number of files and the first SHOW of them; sets `found` when
# one did.
found=0
report() {
  local kind stream file files plural
  for kind in "$@"; do
    for stream in out err rc both file left; do
      mapfile -t files < <(awk -v kind="$kind" -v stream="$stream" \
        '$1 == kind && $2 == stream { print $3 }' "$differences")
      ((${#files[@]} > 0)) || continue
      found=1
      plural=s
      if ((${#files[@]} == 1)); then plural=; fi
      echo "differs: $(runLabel "$kind"): $(streamLabel "$stream"), in" \
        "${#files[@]} file$plural"
      for file in "${files[@]:0:show}"; do
        echo "    $(setOf "$kind")/$file"
        excerpt "$kind" "$stream" "$file"
      done
    done
  done
}
# The number of files with a difference in any run of KIND...
filesDiffering() {
  local kinds=" $* "
  awk -v kinds="$kinds" 'index(kinds, " " $1 " ") { print $3 }' \
    "$differences" | sort -u | wc -l
}

defaultKinds=(plain onefile output strict quiet)
directionKinds=(tomodeline totiming decode frommodeline fromedid)
runs=$(for kind in "${defaultKinds[@]}"; do
  printf '%s; ' "$(runLabel "$kind")"
done)
echo "corpus: $timingFiles timing files: ${#sources[@]} of the repository," \
  "$mutated mutated copies of them, $largeCount large ones of $largeTotal" \
  "records in all (SEED=$seed)"
echo "runs of each: ${runs%; }"
report "${defaultKinds[@]}"
failed=$found
# What diff said that is neither of its two forms above: a difference too.
if grep -q '^? ' "$differences"; then
  echo "differs: diff -rq says:"
  sed -n 's/^? ? /    /p' "$differences"
  failed=1
fi
differing=$(filesDiffering "${defaultKinds[@]}")
if ((differing == 0)); then
  echo "$timingFiles files compared: no difference"
else
  echo "$timingFiles files compared: $differing differ"
fi

if ((allDirections)); then
  monFiles=$(find "$corpus/mon" -type f | wc -l)
  modelineFiles=$(find "$corpus/modeline" -type f | wc -l)
  edidFiles=$(find "$corpus/edid" -type f | wc -l)
  if ((failDirections)); then
    consequence="their differences fail"
  else
    consequence="their differences are told, not failed"
  fi
  echo "other directions ($consequence): --to modeline and --to timing on" \
    "the $timingFiles timing files, -d on $monFiles MGA.MON files," \
    "--from modeline on $modelineFiles files, --from edid on $edidFiles"
  found=0
  report "${directionKinds[@]}"
  if ((failDirections && found)); then failed=1; fi
  echo "other directions: $((2 * timingFiles + monFiles + modelineFiles + edidFiles))" \
    "runs compared, $(filesDiffering "${directionKinds[@]}") differ"
fi
echo "time: ${corpusTime}s for the corpus, ${runsTime}s for the runs and" \
  "their comparison, $jobs files at once"

if [ -s "$differences" ] && ((keepWork == 0)); then
  keepWork=1
  echo "the outputs that differ are kept in $WORK/runs" \
    "(old/KIND/FILE.S, new/KIND/FILE.S)"
fi
exit "$failed"
