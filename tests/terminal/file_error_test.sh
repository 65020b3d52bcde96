# vrdview in a real terminal on databases with an unusable file: a FIFO in place of the source file
# and a record file nobody may read each give the fatal report, without hanging.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] || fail "VRDVIEW and DEMO_DIR must be set"

# A copy of the demo database in the scratch folder, readable by everyone.
db_copy() {
  chmod 755 "$TERM_SCRATCH"
  cp -r "$DEMO_DIR" "$TERM_SCRATCH/$1"
  chmod -R a+rX "$TERM_SCRATCH/$1"
  echo "$TERM_SCRATCH/$1"
}

# The report shown, then any key ends the program with status 1.
expect_report() {  # MESSAGE FILE_LINE
  # A long folder wraps onto row 4, which moves the last line down.
  wait_for "Hit any key to return to system"
  wait_still
  expect_eq "$(row 1)" "$1" "message"
  expect_eq "$(row 2)" "$2" "file line"
  [[ "$(row 3)" == "Looked for in: "* ]] || fail "no folder line: $(row 3)"
  send y
  wait_done
  expect_eq "$EXIT_STATUS" 1 "exit status after the report"
}

# TAL1D.VRD, the first file read, is a FIFO nobody writes to.
dir=$(db_copy fifo)
rm "$dir/TAL1D.VRD"
mkfifo "$dir/TAL1D.VRD"
term_run "$dir" "$VRDVIEW"
wait_for "press any key to continue" 23
send x
expect_report "File cannot be read" "File: TAL1D.VRD (not a regular file)"
pass "a FIFO as the source file"

# TAL1A.VRD, measured first while loading, may not be read. Root reads any file, so then the
# viewer runs as nobody.
dir=$(db_copy locked)
chmod 000 "$dir/TAL1A.VRD"
run_as=()
if [[ $(id -u) == 0 ]]; then
  if ! command -v setpriv >/dev/null; then
    echo "SKIP: setpriv missing, so an unreadable file cannot be shown as root"
    exit 0
  fi
  cp "$VRDVIEW" "$TERM_SCRATCH/vrdview"  # the build folder may be closed to nobody
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  VRDVIEW=$TERM_SCRATCH/vrdview
fi
term_run "$dir" "${run_as[@]}" "$VRDVIEW"
wait_for "press any key to continue" 23
send x
expect_report "File cannot be read" "File: TAL1A.VRD (permission denied)"
pass "a record file without read permission"
