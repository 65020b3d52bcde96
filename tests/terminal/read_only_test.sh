# vrdview in a real terminal on a copy of the demo database in a read-only folder: a whole session
# through every way into the records leaves the bytes, modification time and change time of the
# five files, and the folder's list of files, as they were. Run as root, the session runs twice:
# as nobody, for whom the folder is read-only indeed, and as root, whom no permission stops
# writing, so that a write would show.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] || fail "VRDVIEW and DEMO_DIR must be set"

dir=$TERM_SCRATCH/readonly
cp -r "$DEMO_DIR" "$dir"
chmod 444 "$dir"/TAL1?.VRD
chmod 555 "$dir"
files=("$dir"/TAL1A.VRD "$dir"/TAL1B.VRD "$dir"/TAL1C.VRD "$dir"/TAL1D.VRD "$dir"/TAL1E.VRD)
# Size, modification and change times to the nanosecond, and a digest of the bytes.
state() {
  stat -c '%n %s %y %z' "${files[@]}"
  sha256sum "${files[@]}"
  ls -a "$dir"
}
before=$(state)

# session [COMMAND...]: the whole session, with the viewer run by COMMAND (setpriv ...) if given.
session() {
  term_run "$dir" TERM=screen-256color "$@" "$VRDVIEW"
  wait_for "press any key to continue" 23
  send x
  wait_for "MAIN MENU" 11

  # Scroll from M, page down, show a source.
  send 1 Enter
  wait_for "Press Letter of the Alphabet you wish to start with" 10
  send m
  wait_for "$(repeat ┴ 80)" 4
  send PageDown Down Enter
  wait_for "$(repeat ═ 80)" 20
  send Escape
  wait_for "MAIN MENU" 11

  # Name search for Parker, John.
  send 2 Enter
  wait_for "Surname?" 10
  send_text "parker"
  send Enter
  wait_for "Firstname?" 12
  send_text "John"
  send Enter
  wait_for "$(repeat ┴ 80)" 4
  send Enter
  wait_for "$(repeat ═ 80)" 20
  send Escape
  wait_for "MAIN MENU" 11

  # Sound-alike search for Leighton; the first surname listed.
  send 3 Enter
  wait_for "Name you are searching for?" 8
  send_text "Leighton"
  send Enter
  wait_for "Sound-Alike List 1 of"
  send Enter
  wait_for "$(repeat ┴ 80)" 4
  send Escape
  wait_for "MAIN MENU" 11

  send 4 Enter
  wait_done
  expect_eq "$EXIT_STATUS" 0 "exit status"
  expect_eq "$(state)" "$before" "the five files and the folder after the session"
}

if [[ $(id -u) == 0 ]]; then
  command -v setpriv >/dev/null || fail "setpriv missing, so root cannot run the viewer as nobody"
  cp "$VRDVIEW" "$TERM_SCRATCH/vrdview"  # the build folder may be closed to nobody
  chmod 755 "$TERM_SCRATCH" "$TERM_SCRATCH/vrdview"
  VRDVIEW=$TERM_SCRATCH/vrdview
  session setpriv --reuid=nobody --regid=nogroup --clear-groups
  pass "a whole session as nobody leaves the read-only database as it was"
fi
session
pass "a whole session as $(id -un) leaves the read-only database as it was"
