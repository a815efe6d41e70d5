#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples of the README and of the manual page, run with the built
# program on the bundled files, so that none goes stale. From the top of the
# source tree:
#   doc_examples.sh CHECK VORELTA [CMAKE]
# CHECK is one of
#   readme   the marked examples of README.md;
#   readme_windows
#            those of packaging/README-windows.md, the zip's README.txt;
#   manual   the marked examples of doc/vorelta.1, those of its Windows
#            branch too;
#   html     the manual as the Windows package renders it (with CMAKE and
#            cmake/render_manual.cmake) holds the Windows forms and none of
#            the Linux ones, and the manual page none of the Windows ones;
#            skipped (77) without mandoc.
#
# Only marked blocks run, so that a section added without a mark changes
# nothing here. In the Markdown files the mark is the line before a fenced
# block, or before one indented by four spaces:
#   <!-- example: run -->
#   <!-- example: output of COMMAND -->
# and in doc/vorelta.1 a comment before an .EX ... .EE block:
#   .\" example: run
#   .\" example: run windows
#   .\" example: output of COMMAND
# A "run" block is a shell script: each of its lines must end with status 0
# and with no warning. An "output of" block must be, line for line, what
# COMMAND writes to standard output, carriage returns left out. A "run
# windows" block is a cmd or PowerShell one: it runs in its POSIX form, with
# vorelta.exe and .\vorelta.exe read as vorelta, "\" as "/" and NUL as
# /dev/null.
#
# Each block runs in a fresh folder holding a copy of examples/ and, for the
# files the examples name, stand-ins made of the bundled files (see
# make_sandbox); /sys/class/drm/ is a folder there, and "reg export KEY FILE"
# writes examples/panel.edid to FILE.
set -euo pipefail
check=$1 vorelta=$2 cmake=${3:-cmake}
case $vorelta in
  /*) ;;
  *) vorelta=$PWD/$vorelta ;;
esac
source_dir=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "$*" >&2
  exit 1
}

# A failed example: say where it stands and what went wrong, and go on.
failed() {
  echo "FAILED $1: $2" >&2
  failures=$((failures + 1))
}

# The folder SANDBOX with the bundled examples and the stand-ins.
make_sandbox() {
  local sandbox=$1
  mkdir -p "$sandbox/bin" "$sandbox/modes" "$sandbox/sys/class/drm/card0-HDMI-A-1"
  cp -R "$source_dir/examples" "$sandbox/examples"
  ln -s "$vorelta" "$sandbox/bin/vorelta"
  cat >"$sandbox/bin/reg" <<'STUB'
#!/bin/sh
# reg export KEY FILE: the monitor's EDID, as the registry would give it.
[ "$1" = export ] && [ $# -eq 3 ] || exit 1
cp examples/panel.edid "$3"
STUB
  chmod +x "$sandbox/bin/reg"
  (
    cd "$sandbox"
    cp examples/dmt.txt modes.txt
    cp examples/dmt.txt modes/dmt.txt
    cp examples/vga.txt more.txt
    cp examples/vga.txt new-modes.txt
    cp examples/dmt.mon MGA.MON
    cp examples/vga.mon old.mon
    cp examples/panel.edid edid.bin
    cp examples/panel.edid sys/class/drm/card0-HDMI-A-1/edid
    "$vorelta" --from edid --to modeline examples/panel.edid >modes.conf 2>/dev/null
    printf '%s\n' '# modes by the standards' '1920x1080@60' '1920x1080@60 rb2' \
      'dmt 0x52' 'vic 16' >wanted.txt
  )
}

# The blocks of the Markdown file FILE: each as BLOCKS/N.where (FILE:LINE
# and the mark) and BLOCKS/N.text. A block is fenced, or indented by four
# spaces up to the first line that is not.
markdown_blocks() {
  awk -v out="$2" '
    state == 3 && /^    / { print substr($0, 5) > (out "/" n ".text"); next }
    state == 3 { state = 0; close(out "/" n ".text") }
    state == 2 && /^```/ { state = 0; close(out "/" n ".text"); next }
    state == 2 { print > (out "/" n ".text"); next }
    state == 1 {
      printf "" > (out "/" n ".text")
      if (/^```/) { state = 2; next }
      if (/^    /) { state = 3; print substr($0, 5) > (out "/" n ".text"); next }
      print FILENAME ":" FNR ": a mark with no block after it" > "/dev/stderr"; exit 1
    }
    match($0, /^<!-- example: .* -->$/) {
      n = sprintf("%03d", n + 1); state = 1
      mark = substr($0, 15, length($0) - 18)
      print FILENAME ":" FNR "\t" mark > (out "/" n ".where"); close(out "/" n ".where")
    }
  ' "$1"
}

# The blocks of doc/vorelta.1, their roff escapes read as the text they
# show.
manual_blocks() {
  awk -v out="$1" '
    state == 2 && /^\.EE/ { state = 0; close(out "/" n ".text"); next }
    state == 2 {
      line = $0
      gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line)
      gsub(/\\\(dq/, "\"", line); gsub(/\\&/, "", line)
      gsub(/\\f[BIRP]/, "", line); gsub(/\\e/, "\\", line)
      print line > (out "/" n ".text"); next
    }
    state == 1 && /^\.EX/ { state = 2; printf "" > (out "/" n ".text"); next }
    state == 1 && /^\.\\" example: / {
      print FILENAME ":" FNR ": a mark with no .EX block after it" > "/dev/stderr"; exit 1
    }
    /^\.\\" example: / {
      n = sprintf("%03d", n + 1); state = 1
      print FILENAME ":" FNR "\t" substr($0, 14) > (out "/" n ".where"); close(out "/" n ".where")
    }
    END { if (state != 0) { print FILENAME ": the last mark has no block" > "/dev/stderr"; exit 1 } }
  ' doc/vorelta.1
}

# A line of a cmd or PowerShell example in its POSIX form.
posix_form() {
  sed -e 's/\.\\vorelta\.exe/vorelta/g' -e 's/\bvorelta\.exe/vorelta/g' \
    -e 's/^type /cat /' -e 's/\\/\//g' -e 's/> *NUL$/> \/dev\/null/'
}

# Each line of the script TEXT in SANDBOX: status 0 and no warning.
run_lines() {
  local where=$1 text=$2 sandbox=$3 line status
  while IFS= read -r line; do
    [ -n "${line// /}" ] || continue
    line=${line//\/sys\/class\/drm\//sys/class/drm/}
    status=0
    (cd "$sandbox" && PATH="$sandbox/bin:$PATH" bash -o pipefail -c "$line" \
      >"$work/out" 2>"$work/err") || status=$?
    if [ "$status" -ne 0 ]; then
      cat "$work/err" >&2
      failed "$where" "\"$line\" ends with status $status"
    elif grep -q 'warning:' "$work/err"; then
      grep 'warning:' "$work/err" >&2
      failed "$where" "\"$line\" gives a warning"
    fi
  done <"$text"
}

# COMMAND's standard output in SANDBOX, without carriage returns, against
# the block TEXT.
compare_output() {
  local where=$1 command=$2 text=$3 sandbox=$4
  (cd "$sandbox" && PATH="$sandbox/bin:$PATH" bash -c "$command" 2>/dev/null) |
    tr -d '\r' >"$work/shown" || true
  if ! diff -u "$text" "$work/shown" >"$work/diff"; then
    cat "$work/diff" >&2
    failed "$where" "the block is not what \"$command\" writes (- the block, + the program)"
  fi
}

run_blocks() {
  local blocks=$1 where_file where mark text sandbox count=0
  for where_file in "$blocks"/*.where; do
    [ -e "$where_file" ] || break
    IFS=$'\t' read -r where mark <"$where_file"
    text=${where_file%.where}.text
    sandbox=$work/sandbox.$count
    make_sandbox "$sandbox"
    case $mark in
      run) run_lines "$where" "$text" "$sandbox" ;;
      'run windows')
        posix_form <"$text" >"$text.posix"
        run_lines "$where" "$text.posix" "$sandbox"
        ;;
      'output of '*) compare_output "$where" "${mark#output of }" "$text" "$sandbox" ;;
      *) failed "$where" "unknown mark \"$mark\"" ;;
    esac
    rm -rf "$sandbox"
    count=$((count + 1))
  done
  [ "$count" -gt 0 ] || fail "no marked example found"
  echo "$count examples run, $failures failed"
  [ "$failures" -eq 0 ]
}

# The Windows rendering of the manual against the manual page.
html() {
  command -v mandoc >/dev/null || {
    echo "mandoc is not installed"
    exit 77
  }
  "$cmake" -DMANDOC="$(command -v mandoc)" -DINPUT=doc/vorelta.1 \
    -DOUTPUT="$work/vorelta.html" -DPLATFORM=windows -P cmake/render_manual.cmake
  mandoc -T html doc/vorelta.1 >"$work/vorelta.txt"
  local text
  for text in 'reg export' 'vorelta.exe -o mga.mon' 'examples\'; do
    grep -qF "$text" "$work/vorelta.html" ||
      failed vorelta.html "has no \"$text\""
    ! grep -qF "$text" "$work/vorelta.txt" ||
      failed "the manual page" "has \"$text\", a Windows form"
  done
  for text in '/sys/class/drm' '/usr/share/doc' '&gt; mga.mon' '/dev/null'; do
    ! grep -qF "$text" "$work/vorelta.html" ||
      failed vorelta.html "has \"$text\", a Linux form"
  done
  for text in '/sys/class/drm' '/usr/share/doc' '&gt; mga.mon'; do
    grep -qF "$text" "$work/vorelta.txt" ||
      failed "the manual page" "has no \"$text\""
  done
  [ "$failures" -eq 0 ] && echo "the Windows manual has the Windows forms"
}

mkdir "$work/blocks"
case $check in
  readme)
    markdown_blocks README.md "$work/blocks"
    run_blocks "$work/blocks"
    ;;
  readme_windows)
    markdown_blocks packaging/README-windows.md "$work/blocks"
    run_blocks "$work/blocks"
    ;;
  manual)
    manual_blocks "$work/blocks"
    run_blocks "$work/blocks"
    ;;
  html) html ;;
  *) fail "unknown check: $check" ;;
esac
