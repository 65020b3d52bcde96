#!/usr/bin/env bash
# No command reports success on lost output: with standard output on /dev/full, and with files
# limited by `ulimit -f` (SIGXFSZ ignored, so that writes fail with EFBIG), every command that
# writes exits with status 1 (find 2) and says what it could not write and why. CTest sets VRDTOOL and
# DEMO_DIR; the files are made in TMPDIR and removed at the end.
set -euo pipefail

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vrd-full-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
"$VRDTOOL" dump "$DEMO_DIR" "$tmp/src" >/dev/null

# expect NAME STATUS MESSAGE: the last run's status and standard error.
expect() {
  if [[ $status != "$2" ]] || ! grep -qF -- "$3" "$tmp/err"; then
    echo "FAIL: $1: exit $status, expected $2 and \"$3\"; said: $(cat "$tmp/err")"
    failed=1
  fi
}

# Standard output on a full device: every command, the help and the version included.
full_stdout() {
  local name=$1 want=1
  shift
  [[ $1 != find ]] || want=2 # find's status is grep's: an error is 2, never "no match"
  status=0
  "$VRDTOOL" "$@" >/dev/full 2>"$tmp/err" || status=$?
  expect "$name" "$want" "vrdtool: error: standard output: cannot write: No space left on device"
}
rm -rf "$tmp/o"*
full_stdout "check" check "$DEMO_DIR"
full_stdout "dump to standard output" dump "$DEMO_DIR"
full_stdout "export to standard output" export "$DEMO_DIR"
full_stdout "export csv to standard output" export "$DEMO_DIR" - --format csv
full_stdout "--help" --help
full_stdout "check --help" check --help
full_stdout "--version" --version
full_stdout "build's wrote line" build "$tmp/src" "$tmp/o1"
full_stdout "demo's wrote line" demo "$tmp/o2"
full_stdout "dump's wrote line" dump "$DEMO_DIR" "$tmp/o3"
full_stdout "find" find "$DEMO_DIR" --surname parker
full_stdout "find --count without a match" find "$DEMO_DIR" --surname zzz --count
# A closed standard output is an error as well.
status=0
"$VRDTOOL" find "$DEMO_DIR" --surname parker >&- 2>"$tmp/err" || status=$?
expect "find to a closed standard output" 2 "standard output: cannot write: Bad file descriptor"

# Files of at most 20 KiB: each output file is larger.
limited() {
  local name=$1 message=$2
  shift 2
  status=0
  (
    trap '' XFSZ
    ulimit -f 20
    exec "$VRDTOOL" "$@"
  ) >"$tmp/stdout" 2>"$tmp/err" || status=$?
  expect "$name" 1 "$message"
}
rm -rf "$tmp/o"*
limited "build" "$tmp/o1/TAL1A.VRD: cannot write: File too large" build "$tmp/src" "$tmp/o1"
limited "demo" "$tmp/o2/TAL1A.VRD: cannot write: File too large" demo "$tmp/o2"
limited "dump" "$tmp/o3/events.tsv: cannot write: File too large" dump "$DEMO_DIR" "$tmp/o3"
limited "export" "cannot write $tmp/o4.ged: File too large" export "$DEMO_DIR" "$tmp/o4.ged"
limited "dump to a file on standard output" \
  "standard output: cannot write: File too large" dump "$DEMO_DIR"
# A folder that may not be written: the message names OUT, not our temporary folder beside it.
# Root writes anywhere, so then the commands run as nobody, from a copy nobody can reach.
ro=$tmp/ro
mkdir -p "$ro/folder"
chmod 755 "$tmp" "$ro"
cp "$VRDTOOL" "$ro/vrdtool"
"$VRDTOOL" export "$DEMO_DIR" "$ro/tree.ged" >/dev/null
chmod 644 "$ro/tree.ged"
chmod 555 "$ro/folder"
run_as=()
((EUID != 0)) || run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# Under a folder that nobody may not enter (a clone in a private mktemp folder) the case cannot be
# made: the commands would fail on the way to OUT, before OUT.
cases=("import $ro/tree.ged" "demo")
if ((EUID == 0)) && ! "${run_as[@]}" test -x "$ro"; then
  echo "SKIP: read-only folder cases: nobody cannot reach $ro"
  cases=()
fi
for cmd in "${cases[@]}"; do
  status=0
  # shellcheck disable=SC2086 # the command and its file are two words
  "${run_as[@]}" "$ro/vrdtool" $cmd "$ro/folder/out" >/dev/null 2>"$tmp/err" || status=$?
  expect "$cmd into a read-only folder" 1 "vrdtool: error: $ro/folder/out: cannot write it: Permission denied"
done
chmod 755 "$ro/folder"
rm -rf "$ro"
# Nothing is left behind: no output, no temporary file or folder.
left=$(find "$tmp" -mindepth 1 -maxdepth 1 -name 'o*' -o -mindepth 1 -maxdepth 1 -name '.o*')
[[ -z $left ]] || { echo "FAIL: left behind: $left"; failed=1; }
exit $failed
