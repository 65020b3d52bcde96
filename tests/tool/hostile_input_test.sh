#!/usr/bin/env bash
# Every reader of outside input on hostile files: build's source files, demo's census lists and
# check's database text lines, each given a 1 GB sparse file, 200 MB of newlines, a file without
# newlines, a FIFO or /dev/zero; and import, given generated trees and sheets that are floods of
# what once took memory without bound. Each run ends within its time limit with exit status 1 (an
# import with something to import 0) and a message naming what is wrong and where, never running
# out of memory. The release build runs under a 256 MB limit
# of address space; the sanitizer build (SANITIZED=1), which reserves far more address space than
# that, is held to a peak resident memory instead (a quarter more, for ASan's own). Prints a table of the peak memory and the
# outcome of each case. CTest sets VRDTOOL, DEMO_DIR, DATA_DIR and SANITIZED; the files are made in
# TMPDIR and removed at the end.
set -euo pipefail

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vrd-hostile-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
limit_kb=$((256 * 1024))
# The peak resident memory allowed: the limit, and a quarter more under ASan for its shadow
# memory and redzones.
peak_kb=$limit_kb
[[ ${SANITIZED:-0} != 1 ]] || peak_kb=$((limit_kb * 5 / 4))
failed=0

# The shared hostile files, made once: hard links put them where each case needs them.
truncate -s 1G "$tmp/sparse"
head -c 200M /dev/zero | tr '\0' '\n' >"$tmp/newlines"
head -c 20M /dev/zero | tr '\0' 'a' >"$tmp/no-newline"
"$VRDTOOL" dump "$DEMO_DIR" "$tmp/source" >/dev/null

# place KIND FILE: FILE (made by the case's setup) becomes the hostile input KIND.
place() {
  rm -rf "$2"
  case $1 in
    sparse | newlines | no-newline) ln "$tmp/$1" "$2" ;;
    fifo) mkfifo "$2" ;;
    zero) ln -s /dev/zero "$2" ;;
  esac
}

# run NAME KIND FILE EXPECTED COMMAND...: COMMAND with FILE (relative to the case's folder) made
# the hostile KIND; the case's folder is a copy of the source (build), the census lists (demo) or
# the demo database (check).
run() {
  local name=$1 kind=$2 file=$3 expected=$4
  shift 4
  local dir=$tmp/case
  rm -rf "$dir" "$tmp/out"
  case $1 in
    build) cp -r "$tmp/source" "$dir" ;;
    demo) cp -r "$DATA_DIR" "$dir" ;;
    check) cp -r "$DEMO_DIR" "$dir" ;;
  esac
  place "$kind" "$dir/$file"
  measure "$name" 1 "$expected" /dev/null "$@"
}

# measure NAME STATUS EXPECTED STDIN COMMAND...: runs vrdtool COMMAND with STDIN under the limit
# and prints its row of the table.
measure() {
  local name=$1 want=$2 expected=$3 input=$4
  shift 4
  local status=0
  if [[ ${SANITIZED:-0} == 1 ]]; then
    # ASan keeps freed memory in quarantine, up to 256 MB: a small one keeps the peak the
    # program's own.
    ASAN_OPTIONS=${ASAN_OPTIONS:-}:quarantine_size_mb=8 timeout 60 /usr/bin/time -v \
      -o "$tmp/time" "$VRDTOOL" "$@" <"$input" >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
  else
    timeout 60 /usr/bin/time -v -o "$tmp/time" prlimit --as=$((limit_kb * 1024)) \
      "$VRDTOOL" "$@" <"$input" >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
  fi
  local peak seconds
  peak=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$tmp/time")
  seconds=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/time")
  local said
  said=$(cat "$tmp/stdout" "$tmp/stderr")
  local outcome="exit $status"
  if ((status != want)); then
    outcome="FAIL: exit $status"
  elif grep -q 'bad_alloc\|out of memory' <<<"$said"; then
    outcome="FAIL: out of memory"
  elif ! grep -qF -- "$expected" <<<"$said"; then
    outcome="FAIL: no \"$expected\""
  elif ((${peak:-0} > peak_kb)); then
    outcome="FAIL: peak ${peak} KB"
  fi
  printf '%-44s %8s KB %8s  %s: %s\n' "$name" "${peak:-?}" "${seconds:-?}" "$outcome" \
    "$(grep -F -m1 -- "$expected" <<<"$said" || head -n 1 <<<"$said")"
  [[ $outcome != FAIL* ]] || failed=1
}

# import NAME STATUS EXPECTED FILE: vrdtool import of FILE ("-": /dev/zero on standard input),
# which the case has generated, into a new folder.
import() {
  local name=$1 status=$2 expected=$3 file=$4 input=/dev/null
  rm -rf "$tmp/out"
  [[ $file != - ]] || input=/dev/zero
  measure "$name" "$status" "$expected" "$input" import "$file" "$tmp/out"
  rm -f "$file"
}

printf '%-44s %11s %8s  %s\n' "case" "peak" "time" "outcome"
run "build: events.tsv 1 GB sparse" sparse events.tsv "line of 1073741824 bytes; at most 4096" \
  build "$tmp/case" "$tmp/out"
run "build: events.tsv 200 MB of newlines" newlines events.tsv "no records" \
  build "$tmp/case" "$tmp/out"
run "build: sources.txt without newlines" no-newline sources.txt "line of 20971520 bytes" \
  build "$tmp/case" "$tmp/out"
run "build: events.tsv a FIFO" fifo events.tsv "events.tsv: not a regular file" \
  build "$tmp/case" "$tmp/out"
run "build: names.txt /dev/zero" zero names.txt "names.txt: not a regular file" \
  build "$tmp/case" "$tmp/out"
run "demo: surnames.txt 200 MB of newlines" newlines surnames.txt "surnames.txt:1: expected NAME" \
  demo "$tmp/out" --data "$tmp/case"
run "demo: male-given.txt without newlines" no-newline male-given.txt \
  "male-given.txt:1: line of 20971520 bytes" demo "$tmp/out" --data "$tmp/case"
run "demo: female-given.txt a FIFO" fifo female-given.txt "female-given.txt: not a regular file" \
  demo "$tmp/out" --data "$tmp/case"
run "demo: surnames.txt /dev/zero" zero surnames.txt "surnames.txt: not a regular file" \
  demo "$tmp/out" --data "$tmp/case"
run "check: TAL1C.VRD 1 GB sparse" sparse TAL1C.VRD "a name is at most 255 characters" \
  check "$tmp/case"
run "check: TAL1D.VRD 200 MB of newlines" newlines TAL1D.VRD \
  "a source line is at most 1000 characters" check "$tmp/case"
run "check: TAL1C.VRD a FIFO" fifo TAL1C.VRD "TAL1C.VRD: error: cannot be read (not a regular file)" \
  check "$tmp/case"
run "check: TAL1D.VRD /dev/zero" zero TAL1D.VRD "TAL1D.VRD: error: cannot be read" \
  check "$tmp/case"

# vrdtool import on generated files: each within the bound of docs/import.md, refused at the line
# that would pass it, its findings counted with only the printed ones kept.
g=$tmp/in.ged
c=$tmp/in.csv
# lines N TEXT: N lines of TEXT (yes ends on the broken pipe).
lines() { yes "$2" | head -n "$1" || true; }
tree='0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 1845\n'
x100=$(printf 'x%.0s' {1..100})
at=$(printf 'x@@%.0s' {1..30})
{ printf "$tree"'1 NOTE @@\n'; lines 20000 "2 CONC $at"; } >"$g"
import "import: 20000 CONC lines with @@" 0 "records 1 by letter" "$g"
{ printf "${tree/5.5.1/7.0}"'1 NOTE @@\n'; lines 20000 "2 CONT @@$at"; } >"$g"
import "import: 20000 CONT lines with 7.0's @@" 0 "records 1 by letter" "$g"
{ printf "$tree"'1 NOTE @@\n'; lines 20000 "2 CONC $at
2 _SIB $at"; } >"$g"
import "import: CONC lines between siblings with @@" 0 "records 1 by letter" "$g"
{ printf "$tree"'1 NOTE x\n'; lines 600000 "2 CONC $x100"; } >"$g"
import "import: a value of 60 MB joined from CONC" 0 "is cut to its first 65536 bytes" "$g"
{ printf "$tree"; for _ in {1..1000}; do printf '1 NOTE x\n'; lines 600 "2 CONC $x100"; done; } >"$g"
import "import: 1000 values of 60 KB joined from CONC" 0 "records 1 by letter" "$g"
{ printf "$tree"; lines 1000000 x; } >"$g"
import "import: 10^6 unreadable lines" 0 '999900 more "unreadable line" warnings not shown' "$g"
{ printf "$tree"'0 @F1@ FAM\n1 HUSB @I1@\n'; lines 1000000 '1 CHIL @X@'; } >"$g"
import "import: 10^6 CHIL pointers to nobody" 0 \
  '999900 more "pointer to no record" warnings not shown' "$g"
{ printf "$tree"; seq -f '1 _T%07.0f a custom tag' 1000000; } >"$g"
import "import: 10^6 custom tags, each its own" 0 "others: 999000, more kinds than are counted apart" "$g"
awk 'BEGIN { print "0 HEAD"; for (i = 1; i <= 40000; i++) printf "0 @I%d@ INDI\n1 NAME Ann /S%05d/\n1 BIRT\n2 DATE 1845\n", i, i }' >"$g"
import "import: 40000 records, past one database" 0 "wrote $tmp/out: 2 volumes" "$g"
{ printf "$tree"; lines 4194304 '1 SEX M'; } >"$g"
import "import: 2^22 lines at levels 0 to 2" 1 \
  "in.ged:4194305: more than 4194304 lines at levels 0 to 2" "$g"
ln "$tmp/sparse" "$g"
import "import: a file of 1 GB" 1 "in.ged: a file of 1073741824 bytes; at most 67108864 are read" "$g"
import "import: /dev/zero on standard input" 1 \
  "<stdin>: more than 67108864 bytes; at most 67108864 are read" -
{ echo surname,year; lines 1000000 ,; } >"$c"
import "import: 10^6 empty CSV rows" 1 '999900 more "row skipped" warnings not shown' "$c"
# wide START N: START and N cells of "1", then a line end.
wide() { awk -v start="$1" -v n="$2" 'BEGIN { r = ",1"; while (length(r) < 2 * n) r = r r; print start substr(r, 1, 2 * n) }'; }
{ echo surname,year; for _ in {1..300}; do wide Ann,1845 99998; done; } >"$c"
import "import: 300 CSV rows of 10^5 columns" 1 \
  "in.csv:2: warning: row skipped: row of 200004 bytes; at most 65536 are read" "$c"
{ echo surname,year; for _ in {1..5000}; do wide Ann,1845 999; done; } >"$c"
import "import: 5000 CSV rows of 1000 columns" 1 "more than 4194304 cells; at most that many" "$c"
{ wide surname,year 99998; echo Ann,1845; } >"$c"
import "import: a CSV header of 10^5 columns" 1 "in.csv:1: a header row of 200008 bytes" "$c"
{ printf 'surname,year\n"'; head -c 50000000 "$tmp/newlines" | tr '\n' a; printf '",1845\n'; } >"$c"
import "import: one CSV cell of 50 MB" 1 \
  "in.csv:2: warning: row skipped: row of 50000007 bytes; at most 65536 are read" "$c"
# Memory that runs out all the same, under limits far below the bound, is named with the file and
# where it was reading: never a bare "out of memory".
if [[ ${SANITIZED:-0} != 1 ]]; then
  "$VRDTOOL" export "$DEMO_DIR" "$g" >/dev/null
  start=8 # the address space the program needs to start, in MB
  until prlimit --as=$((start * 1024 * 1024)) "$VRDTOOL" --version >/dev/null 2>&1; do
    start=$((start + 4))
  done
  for mb in $((start + 4)) $((start + 16)); do
    rm -rf "$tmp/out"
    status=0
    prlimit --as=$((mb * 1024 * 1024)) "$VRDTOOL" import "$g" "$tmp/out" >/dev/null \
      2>"$tmp/stderr" || status=$?
    said=$(tail -n 1 "$tmp/stderr")
    printf '%-44s %11s %8s  exit %s: %s\n' "import: the demo's export in $mb MB of space" "" "" "$status" "$said"
    if ((status != 70 && status != 0)) || { ((status == 70)) && [[ $said != "vrdtool: error: $g"*": out of memory "* ]]; }; then
      echo "FAIL: out of memory without the file"
      failed=1
    fi
  done
fi
exit $failed
