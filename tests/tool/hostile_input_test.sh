#!/usr/bin/env bash
# Every reader of outside input on hostile files: build's source files, demo's census lists and
# check's database text lines, each given a 1 GB sparse file, 200 MB of newlines, a file without
# newlines, a FIFO or /dev/zero. Each run ends within its time limit with exit status 1 and a
# message naming what is wrong, never std::bad_alloc. The release build runs under a 256 MB limit
# of address space; the sanitizer build (SANITIZED=1), which reserves far more address space than
# that, is held to a peak resident memory instead. Prints a table of the peak memory and the
# outcome of each case. CTest sets VRDTOOL, DEMO_DIR, DATA_DIR and SANITIZED; the files are made in
# TMPDIR and removed at the end.
set -euo pipefail

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vrd-hostile-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
limit_kb=$((256 * 1024))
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
  local status=0
  if [[ ${SANITIZED:-0} == 1 ]]; then
    timeout 60 /usr/bin/time -v -o "$tmp/time" "$VRDTOOL" "$@" >"$tmp/stdout" 2>"$tmp/stderr" ||
      status=$?
  else
    timeout 60 /usr/bin/time -v -o "$tmp/time" prlimit --as=$((limit_kb * 1024)) \
      "$VRDTOOL" "$@" >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
  fi
  local peak seconds
  peak=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$tmp/time")
  seconds=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/time")
  local said
  said=$(cat "$tmp/stdout" "$tmp/stderr")
  local outcome="exit $status"
  if ((status != 1)); then
    outcome="FAIL: exit $status"
  elif grep -q 'bad_alloc' <<<"$said"; then
    outcome="FAIL: bad_alloc"
  elif ! grep -qF -- "$expected" <<<"$said"; then
    outcome="FAIL: no \"$expected\""
  elif ((${peak:-0} > limit_kb)); then
    outcome="FAIL: peak ${peak} KB"
  fi
  printf '%-44s %8s KB %8s  %s: %s\n' "$name" "${peak:-?}" "${seconds:-?}" "$outcome" \
    "$(grep -F -m1 -- "$expected" <<<"$said" || head -n 1 <<<"$said")"
  [[ $outcome != FAIL* ]] || failed=1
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
exit $failed
