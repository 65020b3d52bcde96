# Gramps' example tree, exported to GEDCOM by Gramps (headless, by the fixture gramps_example) and
# imported by vrdtool, opened in vrdview: the name search for "Dąbrowski", typed as the user would, finds the stored Dabrowski.
source "$(dirname "$0")/lib.sh"

[[ -x "${VRDVIEW:-}" && -x "${VRDTOOL:-}" ]] || fail "VRDVIEW and VRDTOOL must be set"
[[ -s "${GRAMPS_EXAMPLE_GED:-}" ]] || fail "no ${GRAMPS_EXAMPLE_GED:-GRAMPS_EXAMPLE_GED}: the fixture gramps_example did not export the example tree"
"$VRDTOOL" import "$GRAMPS_EXAMPLE_GED" "$TERM_SCRATCH/tree" >"$TERM_SCRATCH/import.log" 2>&1 ||
  fail "vrdtool import failed: $(tail -3 "$TERM_SCRATCH/import.log")"

term_run "$TERM_SCRATCH/tree" TERM=screen-256color "$VRDVIEW"
wait_for "press any key to continue" 23
send x
wait_for "MAIN MENU" 11
send 2 Enter
wait_for "Surname?" 10
send_text "Dąbrowski"
wait_for "Surname? Dabrowski" 10
send Enter
wait_for "Firstname?" 12
send Enter
wait_for "$(repeat ┴ 80)" 4
wait_still
wait_attr 12 "B*"
[[ "$(row 12)" == "Dabrowski,"* ]] || fail "the highlighted record is not Dabrowski's: $(row 12)"
pass "Dąbrowski typed finds the stored Dabrowski of Gramps' example tree"

send Escape
wait_for "MAIN MENU" 11
send 4 Enter
wait_done
expect_eq "$EXIT_STATUS" 0 "exit status"
