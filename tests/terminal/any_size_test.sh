# vrdview in a real terminal on the demo database plus one record with a new given name: the new
# record is found by name search, and the old last record is still on the last list line.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" && -f "${DEMO_DIR:-}/TAL1A.VRD" ]] ||
  fail "VRDVIEW, VRDTOOL and DEMO_DIR must be set"

work="$TERM_SCRATCH/work"
mkdir -p "$work"
"$VRDTOOL" dump "$DEMO_DIR" "$work/src" >/dev/null || fail "dump failed"
printf 'Parker\tQuenby\t2\t3\t1850\tb\t\t\t1\n' >>"$work/src/events.tsv"
"$VRDTOOL" build "$work/src" "$work/db" >/dev/null || fail "build failed"

term_run "$work/db" TERM=screen-256color "$VRDVIEW"
wait_for "press any key to continue" 23
send x
wait_for "MAIN MENU" 11

send 2 Enter
wait_for "Surname?" 10
send_text "Parker"
send Enter
wait_for "Firstname?" 12
send_text "Quenby"
send Enter
wait_attr 12 "B*"
[[ "$(row 12)" == "Parker, Quenby; b; 2 MAR 1850;"* ]] || fail "row 12 is not the new record"
pass "name search finds the added record"

send Escape
wait_for "MAIN MENU" 11
send 1 Enter
wait_for "Press Letter of the Alphabet" 10
send z
wait_attr 6 "B*"
for _ in 1 2 3 4 5 6 7 8; do send PageDown; done
send End
wait_attr 18 "B*"
[[ "$(row 18)" == "Zuniga, Ruth; d; 25 NOV 1693;"* ]] || fail "the last line is not Zuniga, Ruth"
pass "the old last record is still on the last line"

send Escape
wait_for "MAIN MENU" 11
send 4 Enter
wait_done
expect_eq "$EXIT_STATUS" 0 "exit status"
